#pragma once

#include "ExportEvents.h"
#include "StatusList.h"
#include "dataset/Table.h"
#include "db/Decimal.h"
#include "files/XmlTree.h"

#include <QString>
#include <memory>
#include <optional>

namespace tcepi::shell {
class Tdm;
}

namespace tcepi::pcasp {
class IPCASP;
}

namespace tcepi::exportrun {

class SectionFrame;

// The general export data module: the run context that the export window hands over, and the
// bookkeeping every file generator shares (status list, error list, developer log, progress,
// cancel, and the normalisers of documents, revenue codes and commitment numbers). The file
// generators are methods of this class too; each lives in a file of its own.
class TudmGeral {
public:
    TudmGeral(shell::Tdm& tdm, bool developerMode);

    shell::Tdm& tdm() const { return m_tdm; }
    bool developerMode() const { return m_developerMode; }

    // ---- Run context, set by the export run just before the generators run.
    QString sDtIni;         // first day as a quoted SQL literal: 'DD.MM.YYYY'
    QString sDtFim;         // last day, same form
    QString FILTRO_EMPRESA; // condition on TABEMPRESA.EMPRESA, re-aliased by each query
    QString FILTRA_DATA;    // per-section date condition the generators build
    QString edEmpresa;      // the entity (TABEMPRESA.EMPRESA)
    QString cboMesSAGRES; // the reference item as shown ("01 - Janeiro" ...); first two characters: the month
    QString edUnidade;    // the SAGRES management-unit code
    QString lblNome;      // the entity's name
    QString edContador;   // accountant's CPF as typed
    QString edGestor;     // manager's CPF as typed
    QString CaminhoTXT;   // output folder, ending with the separator
    QString TipoNEMPG = QStringLiteral("P"); // commitment-number format (CADCLI.FORMATO_EMP)
    bool ARQUIVOEXPORTAR = false;
    int vRegistros = 0;
    QString _lblStatusCaption;
    bool _Parar = false;

    // Further values of the run that every file's envelope carries.
    QString workingYear;
    QString userName;
    QString versaoDiario;
    QString versaoEventos;
    QString namespaceBase;

    // The PCASP rules object created at start-up.
    std::shared_ptr<pcasp::IPCASP> PCASP_OBJ;

    // The month code of the reference ("01" to "14").
    QString monthCode() const { return cboMesSAGRES.left(2); }
    // Characters 5 and 6 of sDtIni: the month of the period's first day ("12" for 13 and 14).
    QString startMonth() const { return sDtIni.mid(4, 2); }
    // The entity filter with its column renamed for a query ("D.EMPRESA", "E.UG" ...).
    QString filtroEmpresa(const QString& column) const;

    // ---- The SAGRES files, in the order the run writes them.
    // CadastrosAuxiliares.xml: the auxiliary registries of the month.
    void Gera_CadastrosAuxiliares();
    // LancamentosContabeis.xml and EmpenhoseRP.xml.
    void Gera_LancamentosContabeis();
    void Gera_EmpenhoseRP();

    // Record kinds of CadastrosAuxiliares.xml, each appending to the document being built.
    void Orcamento();
    void UnidadeOrcamentaria();
    void Programas();
    void Acao();
    void CadastroContas();
    void Decretos();
    void ConciliacaoBancaria();
    void Fornecedores();
    void AgentePolitico();
    void Ordenador();
    void Gestor();
    // The bookkeeping tables behind two record kinds: the month's reconciliation lines of an
    // entity (REF MM.YYYY) and the month's new creditors. Each replaces the month's rows in one
    // transaction; a failure keeps the old rows and is listed as an error.
    void GRAVA_ConciliacaoBancaria(const QString& REF, const QString& EMPRESA);
    // Errors go to the creditors' section, whose condition they set.
    void GRAVA_Fornecedores(const QString& REF, SectionFrame& frame);

    // The first comment of every file: who made it.
    static QString supplierComment();
    // The five comments, the root with its namespace declarations and the PrestacaoContas header
    // of the two files built as trees. `headerPrefix` is the prefix of the header's children
    // ("aux:"), or empty for the root's own.
    XmlElement writeEnvelope(XmlTree& tree, const QString& rootName, const QString& rootNamespace,
                             const QString& headerPrefix);

    // ---- Progress and cancel.
    void setProgressObserver(ProgressObserver* observer) { m_progress = observer; }
    // Section bar and overall bar; each call lets pending input through (how Cancel arrives).
    void OnProgresso1(bool pAddTotal, bool pInc, int pTotal);
    void OnProgresso2(bool pAddTotal, bool pInc, int pTotal);
    // The generators' check after each section: the user's Cancel stops the run here.
    void checkCancel() const;

    // ---- Status list.
    StatusList& lstStatus() { return m_status; }
    const StatusList& lstStatus() const { return m_status; }
    void ESCREVE_ESTATUS_XML(const QString& ELEMENTO, const QString& ARQUIVO, const QString& CONDICAO,
                             int REGISTROS);

    // ---- Error list (saved as LOG_ERROS.XML beside the program).
    dataset::Table cdsXML_Erros;
    bool errosRegistrados = false; // set by ESCREVE_ERRO, cleared at the start of each run
    // Adds an error unless the list already holds one of that SEQ and ID.
    void ESCREVE_ERRO(int SEQ, const QString& TIPO, const QString& ID, const QString& Erro,
                      const QString& Solucao);
    static dataset::Table newErrorList();
    // The first 250 characters of the solution, as the error grid shows it.
    static QString RESUMO_SOULUCAO(const QString& SOLUCAO);
    QString logErrosPath() const;
    // Deletes LOG_ERROS.XML, defines the list anew and saves it empty; clears the flag.
    void resetErrorList();
    void saveErrorList() const;
    // "Imprimir Erros": reloads LOG_ERROS.XML, orders it by SEQ then ID and prints the report
    // RelErro (the client's header, the working year, one block per error) through the
    // user-interaction seam.
    void ImprimirErros();

    // ---- Developer entry log (developer mode only).
    dataset::Table cdsTEMP;
    static dataset::Table newDeveloperLog();
    void SALVA_LOG(const QString& SEQUENCIA, const QString& TIPONATUREZA, const QString& BALCO,
                   const QString& TIPO, const QString& OBS, const db::Decimal& VALOR);

    // ---- Normalisers.
    QString VALIDA_CPF_CNPJ(const QString& DOCUMENTO) const;
    // The court's revenue code of a budget revenue code (see the implementation).
    QString DEVOLVE_RECEITA(const QString& RECEITA);
    // A commitment number in the court's form for the database's number format.
    static QString DEVOLVE_NEMPG(const QString& EMPENHO, const QString& TIPO);

    // Stores a table in the document store even when it is empty.
    bool SAVE_XML_DB_VAZIO(dataset::Table& CDS, const QString& ARQUIVO);

    // "Vururuzi ze Zozeze - ZIRUR" and the program's four-part version in parentheses.
    static QString CaptionForm();

private:
    void progress(ProgressObserver::Bar bar, bool pAddTotal, bool pInc, int pTotal);
    XmlElement& auxRoot();
    void checkSupplierRegistry(SectionFrame& frame);

    shell::Tdm& m_tdm;
    bool m_developerMode;
    ProgressObserver* m_progress = nullptr;
    StatusList m_status;
    std::optional<dataset::Table> m_cdsREC;
    // The registries file while it is being built.
    std::unique_ptr<XmlTree> m_auxTree;
    std::optional<XmlElement> m_auxRoot;
};

// The program's file version as four numbers joined by points.
QString programVersion();

} // namespace tcepi::exportrun
