/*
 * Declares the PCASP rules object and the two result holders returned by its expense and revenue
 * queries. TPCASPDespesaResult and TPCASPReceitaResult each keep four strings. Their setters store
 * the strings and their getters return them unchanged, with no checks. TPCASP keeps a shared
 * pointer to the data access it reads through, the state code and year passed to its constructor,
 * and the flags and three state keys it holds afterwards. The plan-default flag and the state keys
 * are answered inline from those fields, with no query at call time.
 */
#pragma once

#include "IPCASP.h"
#include "PcaspTypes.h"

#include <QString>
#include <memory>
#include <optional>

namespace tcepi::pcasp {

// Result of GetDespesa: a debit account and a credit account, each with its filter. Any string is
// accepted, including an empty one.
class TPCASPDespesaResult : public IPCASPDespesaResult {
public:
    QString GetContaDebito() const override { return FContaDebito; }
    QString GetFiltroDebito() const override { return FFiltroDebito; }
    QString GetContaCredito() const override { return FContaCredito; }
    QString GetFiltroCredito() const override { return FFiltroCredito; }
    void SetContaDebito(const QString& value) override { FContaDebito = value; }
    void SetContaCredito(const QString& value) override { FContaCredito = value; }
    void SetFiltroDebito(const QString& value) override { FFiltroDebito = value; }
    void SetFiltroCredito(const QString& value) override { FFiltroCredito = value; }

private:
    // Default-constructed, so a holder whose setters were never called returns empty strings from
    // every getter.
    QString FFiltroCredito, FFiltroDebito, FContaCredito, FContaDebito;
};

// Result of GetReceita: the V and C account codes with their filters, stored and returned exactly
// as set.
class TPCASPReceitaResult : public IPCASPReceitaResult {
public:
    QString GetCONTA_BALCO_PATRIM_V() const override { return FCONTA_BALCO_PATRIM_V; }
    QString GetCONTA_BALCO_PATRIM_C() const override { return FCONTA_BALCO_PATRIM_C; }
    QString GetFILTRO_BALCO_PATRIM_V() const override { return FFILTRO_BALCO_PATRIM_V; }
    QString GetFILTRO_BALCO_PATRIM_C() const override { return FFILTRO_BALCO_PATRIM_C; }
    void SetCONTA_BALCO_PATRIM_V(const QString& value) override { FCONTA_BALCO_PATRIM_V = value; }
    void SetCONTA_BALCO_PATRIM_C(const QString& value) override { FCONTA_BALCO_PATRIM_C = value; }
    void SetFILTRO_BALCO_PATRIM_V(const QString& value) override { FFILTRO_BALCO_PATRIM_V = value; }
    void SetFILTRO_BALCO_PATRIM_C(const QString& value) override { FFILTRO_BALCO_PATRIM_C = value; }

private:
    QString FCONTA_BALCO_PATRIM_V, FFILTRO_BALCO_PATRIM_V, FCONTA_BALCO_PATRIM_C, FFILTRO_BALCO_PATRIM_C;
};

// The rules object. Built once at start-up from the client's state and year: it decides which
// state's lists are in force (the three state keys) and answers the rule queries from them.
class TPCASP : public IPCASP {
public:
    // Reads the client's PCASP switch and the state's flags through the data access. Throws
    // UnknownStateError for a state code that is not one of the 27.
    TPCASP(const QString& Estado, const QString& Exercicio, std::shared_ptr<IPCASPDataAccess> DataAccess,
           const QString& mgLegacyClientCnpj = {});
    ~TPCASP() override;

    std::shared_ptr<IPCASPDespesaResult> GetDespesa(const QString& Catec) override;
    std::shared_ptr<IPCASPReceitaResult> GetReceita(const QString& Codre) override;
    bool UtilizaPcasp() override;
    bool UtilizaPcaspEstado() override;
    // The four inline answers return the values of fields filled in while the object is built, so
    // they cost no database read.
    bool UtilizaPlanoPadrao() const override { return FUtilizaPlanoPadrao; }
    QString UFReceita() const override { return F_UF_RECEITA; }
    QString UFDespesa() const override { return F_UF_DESPESA; }
    QString UFPlano() const override { return F_UF_PLANO; }
    bool EstruturaReceita2018() const override;
    int NiveisReceita() const override;
    QString MascaraReceita() const override;
    int TamanhoSubdesdobro(const QString& UF) const override;
    QString ContaPar81322(const QString& Conta) override;
    QVariant CamposContaCorrente(int Tipo, const QString& Modo) const override;
    QVariant CamposMSC(int Tipo, const QString& Modo) const override;
    QVariant ArquivoAuxiliar(const QString& NomeArq) override;
    QString FiltroFonteEstado(const QString& alias) const override;
    bool VerificaCatec(const QString& catec) override;
    QString FiltroCatec(const QString& catec) override;
    QString MontaGruposFonte(QList<ResourceGroupChoice>& list, const QString& alias) const override;
    QString MontaGruposFonteDetalhe(QList<ResourceGroupChoice>& list, const QString& alias,
                                    const QString& aliasVinculo, int kind) const override;
    bool VerificaMovimentoMes(int month) override;
    QList<QPair<QString, QString>> ListaPlanos() const override;
    dataset::Table ListaCatec() override;
    bool TestaElemento(const QString& catec) const override;

private:
    void resolveStateKeys();
    // QString::toInt yields 0 for a year text that is not a whole number, so a malformed
    // FExercicio reads as year 0 rather than failing.
    int year() const { return FExercicio.toInt(); }

    // Ownership of the data access is shared with whoever built this object, so it lives at least
    // as long as the rules object.
    std::shared_ptr<IPCASPDataAccess> FDataAccess;
    bool FPCASPAtivo = false;
    QString FExercicio;
    dataset::Table _CdsNMSC;
    QString FEstado;
    QString FFiltroFonte;
    bool FUtilizaPcasp = false;
    bool FUtilizaPlanoPadrao = false;
    // Starts true, unlike the two other flags above, which start false.
    bool FCunsultaUtilizaPcasp = true;
    QString F_UF_RECEITA;
    QString F_UF_DESPESA;
    QString F_UF_PLANO;
    // Holds UfPI until something assigns it, so an object whose state keys were never resolved
    // still reports a definite state.
    TPCASPUF m_uf = TPCASPUF::UfPI;
};

} // namespace tcepi::pcasp
