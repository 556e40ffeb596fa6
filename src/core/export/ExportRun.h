#pragma once

#include "PreExportChecks.h"

#include <QString>
#include <QStringList>

namespace tcepi::db {
class Record;
}
namespace tcepi::shell {
class Tdm;
}

namespace tcepi::exportrun {

class TudmGeral;

// What the export window shows besides messages: focus, the error pane, its buttons. The window
// implements it; the command line has nothing to show.
class ExportRunView {
public:
    enum class Control { Month, Folder, Entity, Accountant, Manager };
    virtual ~ExportRunView() = default;
    virtual void focus(Control) {}
    // Percentage of the window given to the status list (100: the error pane hidden).
    virtual void setStatusPanePercent(int) {}
    virtual void setRunning(bool) {}
    virtual void setPrintErrorsVisible(bool) {}
    virtual void resetBars() {}
};

// How a run ended.
enum class RunOutcome {
    NotAvailable,      // the year is beyond what this version exports
    Stopped,           // a validation or a check stopped it before any file
    Cancelled,         // the user cancelled
    NothingToExport,   // it ran to the end and found nothing to write
    Written,           // files written
    WrittenWithErrors, // files written, with data errors listed
};

// The logic of the export window (TfrmGeraArquivoXML): its inputs, the reference dates, the
// entity search's effect, and the run itself ("Gerar Arquivos").
class ExportRun {
public:
    ExportRun(shell::Tdm& tdm, TudmGeral& geral, PreExportChecks& checks, bool developerMode,
              QString userName);

    void setView(ExportRunView* view) { m_view = view; }

    // The reference list: twelve months, a separator, then "13 - Movimento 13" and "14 - Movimento 14".
    static QStringList monthItems();
    static QString separatorItem();

    // Inputs, as the window's controls hold them.
    QString cboMesSAGRES = QStringLiteral(" <Escolha o Mês>");
    QString edCaminho;
    QString edEmpresa;
    QString edUnidade;
    QString lblNome;
    QString edContador;
    QString edGestor;
    bool chConsolidado = true;

    // Fields of the window kept between runs.
    QString sDtIni;
    QString sDtFim;
    QString TipoNEMPG;
    QString FILTRO_EMPRESA;
    QString FILTRO_EMPRESA_IN;
    QString CaminhoTXT;
    QString workingYear;

    // Showing the window: the working year, the four inputs kept in TCEPIPARAM.ini, January.
    void FormShow();
    // The reference dates of the chosen item ('DD.MM.YYYY' literals); the separator changes nothing.
    void cboMesSAGRESChange();
    // The entity chosen in the entity search (EMPRESA, NOME, CODAUDESP, TIPO, CPF_CONT,
    // CPF_GESTOR). Warns when the entity has no SAGRES unit.
    void applyEntity(const db::Record& entity);
    // "Gerar Arquivos".
    RunOutcome btnGeraArqClick();
    // "Cancelar": the running generator stops after its section.
    void BitPararClick();

private:
    enum class Flow { Continue, Stop };
    Flow validate();
    Flow prepareAndCheck(bool& silentEnd);
    RunOutcome closingStep(bool stopped);
    void inform(const QString& text, const QString& caption = QStringLiteral("Atenção"));
    Flow stopWith(const QString& text, ExportRunView::Control control);
    Flow stopWith(const QString& text);
    QString developerLogFolder() const;

    shell::Tdm& m_tdm;
    TudmGeral& m_geral;
    PreExportChecks& m_checks;
    bool m_developerMode;
    QString m_userName;
    ExportRunView* m_view = nullptr;
    QString m_versaoDiario;
    QString m_versaoEventos;
};

} // namespace tcepi::exportrun
