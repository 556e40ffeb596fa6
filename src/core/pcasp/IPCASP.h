#pragma once

#include "dataset/Table.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

namespace tcepi::pcasp {

// The two reads of the rules object: the rules database TCE_PCASP.FDB and the suite's database
// of the year. Values travel as bound parameters, never as SQL text.
class IPCASPDataAccess {
public:
    virtual ~IPCASPDataAccess() = default;
    virtual dataset::Table ConsultaPCASP(const QString& sql, const QVariantList& params = {}) = 0;
    virtual dataset::Table ConsultaBase(const QString& sql, const QVariantList& params = {}) = 0;
};

// The accounts and conditions of an expense code in the state's rules.
class IPCASPDespesaResult {
public:
    virtual ~IPCASPDespesaResult() = default;
    virtual QString GetContaDebito() const = 0;
    virtual QString GetFiltroDebito() const = 0;
    virtual QString GetContaCredito() const = 0;
    virtual QString GetFiltroCredito() const = 0;
    virtual void SetContaDebito(const QString& value) = 0;
    virtual void SetContaCredito(const QString& value) = 0;
    virtual void SetFiltroDebito(const QString& value) = 0;
    virtual void SetFiltroCredito(const QString& value) = 0;
};

// The accounts and conditions of a revenue code in the state's rules.
class IPCASPReceitaResult {
public:
    virtual ~IPCASPReceitaResult() = default;
    virtual QString GetCONTA_BALCO_PATRIM_V() const = 0;
    virtual QString GetCONTA_BALCO_PATRIM_C() const = 0;
    virtual QString GetFILTRO_BALCO_PATRIM_V() const = 0;
    virtual QString GetFILTRO_BALCO_PATRIM_C() const = 0;
    virtual void SetCONTA_BALCO_PATRIM_V(const QString& value) = 0;
    virtual void SetCONTA_BALCO_PATRIM_C(const QString& value) = 0;
    virtual void SetFILTRO_BALCO_PATRIM_V(const QString& value) = 0;
    virtual void SetFILTRO_BALCO_PATRIM_C(const QString& value) = 0;
};

// One entry of a pick list of resource groups: its caption, whether it is ticked, and the
// condition it stands for.
struct ResourceGroupChoice {
    QString caption;
    bool checked = false;
    QString condition;
};

// The suite's rules of the public-sector chart of accounts for one state and year.
class IPCASP {
public:
    virtual ~IPCASP() = default;

    virtual std::shared_ptr<IPCASPDespesaResult> GetDespesa(const QString& Catec) = 0;
    virtual std::shared_ptr<IPCASPReceitaResult> GetReceita(const QString& Codre) = 0;
    virtual bool UtilizaPcasp() = 0;
    virtual bool UtilizaPcaspEstado() = 0;
    virtual bool UtilizaPlanoPadrao() const = 0;
    virtual QString UFReceita() const = 0;
    virtual QString UFDespesa() const = 0;
    virtual QString UFPlano() const = 0;
    virtual bool EstruturaReceita2018() const = 0;
    virtual int NiveisReceita() const = 0;
    virtual QString MascaraReceita() const = 0;
    virtual int TamanhoSubdesdobro(const QString& UF) const = 0;
    virtual QString ContaPar81322(const QString& Conta) = 0;
    // Mode "A": the field names (QStringList); "S": the select list; "G": the group list (QString).
    // An invalid QVariant for a type or mode the state's table does not have.
    virtual QVariant CamposContaCorrente(int Tipo, const QString& Modo) const = 0;
    virtual QVariant CamposMSC(int Tipo, const QString& Modo) const = 0;
    virtual QVariant ArquivoAuxiliar(const QString& NomeArq) = 0;
    virtual QString FiltroFonteEstado(const QString& alias) const = 0;
    virtual bool VerificaCatec(const QString& catec) = 0;
    virtual QString FiltroCatec(const QString& catec) = 0;
    virtual QString MontaGruposFonte(QList<ResourceGroupChoice>& list, const QString& alias) const = 0;
    virtual QString MontaGruposFonteDetalhe(QList<ResourceGroupChoice>& list, const QString& alias,
                                            const QString& aliasVinculo, int kind) const = 0;
    virtual bool VerificaMovimentoMes(int month) = 0;
    virtual QList<QPair<QString, QString>> ListaPlanos() const = 0;
    virtual dataset::Table ListaCatec() = 0;
    virtual bool TestaElemento(const QString& catec) const = 0;
};

} // namespace tcepi::pcasp
