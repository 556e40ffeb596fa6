/*
 * Shows the annex catalogue as a two-column list under three filters (month, resource link and
 * entity) and turns a click on a row into a print. selection() reads the filters afresh at every
 * click. clickRow() wraps that selection with the session and the publishing right into an
 * AnnexContext, fills in the callbacks the core uses for a wait window, options windows and sized
 * questions, and hands the row to clickCatalogueRow(). The CatalogueClick it returns drives the
 * window afterwards: focusing the month, showing or hiding the link filter, marking the row done
 * and opening the signature window. Database and message errors are shown to the user and leave
 * the link filter visible.
 */
#include "AnnexCatalogueWindow.h"

#include "BankReconciliationOptionsDialog.h"
#include "CashAccountOptionsDialog.h"
#include "LinkSearchDialog.h"
#include "PaymentsMadeOptionsDialog.h"
#include "PensionContributionsWindow.h"
#include "SignatureWindow.h"
#include "SizedQuestionDialog.h"
#include "WarehouseFlowOptionsDialog.h"
#include "annexes/AnnexCatalogue.h"
#include "annexes/CatalogueClick.h"
#include "db/DbError.h"
#include "errors/MessageError.h"
#include "lookup/EntityChoices.h"
#include "shell/DatabaseErrorDisplay.h"
#include "shell/FormWidgets.h"
#include "shell/LookupDialog.h"
#include "shell/SuiteSession.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

namespace tcepi::ui {

namespace {

// The mark of a row handled: a green tick in a circle.
QIcon doneMark() {
    // Draws a 16×16 green disc with a white tick on a transparent pixmap, the same size as the
    // blank mark each row gets at start.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(40, 150, 60));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(1, 1, 14, 14);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawPolyline(QPolygonF({QPointF(4.5, 8.5), QPointF(7, 11), QPointF(11.5, 5)}));
    return QIcon(pixmap);
}

// Item data role on column 0 holding whether a row was handled. It starts false for each row, is
// set true by clickRow() and is never cleared here.
constexpr int DoneRole = Qt::UserRole + 1;

// Opens a row's options window modally; what it printed, or Closed when it closed without printing.
template <typename OptionsWindow>
annexes::AnnexResult runOptionsWindow(annexes::AnnexContext& context, const annexes::CatalogueRow& row,
                                      QWidget* parent) {
    // printResult() is read however exec() ended, so a window closed without printing yields
    // whatever that window reports for it.
    OptionsWindow window(context, row, parent);
    window.exec();
    return window.printResult();
}

} // namespace

AnnexCatalogueWindow::AnnexCatalogueWindow(shell::SuiteSession& session,
                                           std::function<shell::PublishingRight()> publishingRight,
                                           QWidget* parent)
    : QWidget(parent), m_session(session), m_publishingRight(std::move(publishingRight)),
      m_year(session.workingYear().toInt()), m_month(new QComboBox(this)), m_entity(new QComboBox(this)),
      m_linkGroup(new MaskedEdit(QStringLiteral("999"), this)),
      m_linkCode(new MaskedEdit(QStringLiteral("999"), this)),
      m_linkFilter(new QGroupBox(QStringLiteral(" Vinculo "), this)), m_list(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("annexCatalogue"));

    m_month->setPlaceholderText(QStringLiteral(" <Escolha o Mês>"));
    m_month->addItems(annexes::annexMonthItems());
    // Index -1 shows the placeholder, and selection() turns it into month 0, since the month is
    // the index + 1: the third item gives month 3.
    m_month->setCurrentIndex(-1);
    m_month->setMinimumContentsLength(18);
    auto* monthGroup = new QGroupBox(QStringLiteral(" Selecione a Referência "), this);
    (new QHBoxLayout(monthGroup))->addWidget(m_month);

    for (QLineEdit* edit : {m_linkGroup, m_linkCode}) {
        edit->setFixedWidth(48);
    }
    auto* searchButton = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), {}, this);
    searchButton->setToolTip(QStringLiteral("Pesquisa de Vínculos"));
    connect(searchButton, &QPushButton::clicked, this, &AnnexCatalogueWindow::searchLink);
    auto* linkLayout = new QHBoxLayout(m_linkFilter);
    linkLayout->addWidget(new QLabel(QStringLiteral("Grupo"), m_linkFilter));
    linkLayout->addWidget(m_linkGroup);
    linkLayout->addWidget(new QLabel(QStringLiteral("Código"), m_linkFilter));
    linkLayout->addWidget(m_linkCode);
    linkLayout->addWidget(searchButton);

    // Each entity's code is stored as the item's data, and selection() reads it back as a number.
    for (const lookup::EntityChoice& choice : lookup::entityChoices(m_session.yearDatabase()))
        m_entity->addItem(choice.caption, choice.entity);
    m_entity->setMinimumContentsLength(40);
    auto* entityGroup = new QGroupBox(QStringLiteral(" Selecione a Entidade(Opcional) "), this);
    (new QHBoxLayout(entityGroup))->addWidget(m_entity);

    auto* filters = new QHBoxLayout;
    filters->addWidget(monthGroup);
    filters->addWidget(m_linkFilter);
    filters->addWidget(entityGroup, 1);

    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("ANEXOS"), QStringLiteral("DEMONSTRATIVOS")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAlternatingRowColors(true);
    m_list->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    m_list->header()->resizeSection(0, 170);
    m_list->header()->setStretchLastSection(true);
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    const QIcon blankMark(blank);
    // Rows follow annexCatalogue() in order, so a list index is also a catalogue index in
    // clickRow().
    for (const annexes::CatalogueRow& row : annexes::annexCatalogue()) {
        auto* item = new QTreeWidgetItem(m_list, {row.number, row.title});
        item->setData(0, DoneRole, false);
        // A blank mark keeps the numbers in line with those of the rows already handled.
        item->setIcon(0, blankMark);
        // Numbered annexes show their number in bold.
        if (row.isNumberedAnnex())
            item->setFont(0, [&] {
                QFont font = m_list->font();
                font.setBold(true);
                return font;
            }());
    }
    // A click and an activation both go to clickRow() with the item's top-level index.
    connect(m_list, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { clickRow(m_list->indexOfTopLevelItem(item)); });
    connect(m_list, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { clickRow(m_list->indexOfTopLevelItem(item)); });

    auto* foot = new QLabel(annexes::CatalogueFootText, this);
    foot->setAlignment(Qt::AlignCenter);
    QFont footFont = foot->font();
    footFont.setBold(true);
    foot->setFont(footFont);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(windowHeading(QStringLiteral("   IMPRESSÃO DOS ANEXOS"), this));
    layout->addLayout(filters);
    layout->addWidget(m_list, 1);
    layout->addWidget(foot);
}

annexes::AnnexSelection AnnexCatalogueWindow::selection() const {
    annexes::AnnexSelection selection;
    selection.year = m_year;
    selection.month = m_month->currentIndex() + 1;
    const int entity = m_entity->currentData().toInt();
    // Pads the entity code to two digits: entity 7 gives "07", and an item whose data does not
    // convert gives 0 and "00".
    selection.entityCode = QStringLiteral("%1").arg(entity, 2, 10, QLatin1Char('0'));
    // The name is the caption without its first five characters, trimmed.
    selection.entityName = m_entity->currentText().mid(5).trimmed();
    selection.linkGroup = m_linkGroup->text().trimmed();
    selection.linkCode = m_linkCode->text().trimmed();
    return selection;
}

bool AnnexCatalogueWindow::isMarkedDone(int row) const {
    const QTreeWidgetItem* item = m_list->topLevelItem(row);
    // A row outside the list reads as not done.
    return item && item->data(0, DoneRole).toBool();
}

void AnnexCatalogueWindow::clickRow(int row) {
    const QVector<annexes::CatalogueRow>& catalogue = annexes::annexCatalogue();
    // Rows outside the catalogue are ignored.
    if (row < 0 || row >= catalogue.size())
        return;
    // The wait window lives only for this click: whatever preparing() leaves open is destroyed
    // when clickRow() returns.
    std::unique_ptr<WaitWindow> wait;
    annexes::AnnexContext context{m_session, selection(),
                                  m_publishingRight ? m_publishingRight() : shell::PublishingRight{}};
    // preparing(true) creates the wait window only once, even if called again, and
    // preparing(false) closes it. It holds the local wait by reference, so it may only run during
    // this call.
    context.preparing = [this, &wait](bool on) {
        if (on && !wait)
            wait = std::make_unique<WaitWindow>(this);
        else if (!on)
            wait.reset();
    };
    // The context given here is the row's own (with or without the wait window): the window prints
    // through it.
    context.optionsWindow = [this](annexes::AnnexContext& rowContext,
                                   const annexes::CatalogueRow& annex) -> annexes::AnnexResult {
        // The options window is picked by the row's signature code, and each runs modally over
        // this window with the row's context.
        if (annex.signatureCode == QStringLiteral("I"))
            return runOptionsWindow<BankReconciliationOptionsDialog>(rowContext, annex, this);
        if (annex.signatureCode == QStringLiteral("II"))
            return runOptionsWindow<WarehouseFlowOptionsDialog>(rowContext, annex, this);
        if (annex.signatureCode == QStringLiteral("III"))
            return runOptionsWindow<PensionContributionsWindow>(rowContext, annex, this);
        if (annex.signatureCode == QStringLiteral("VI"))
            return runOptionsWindow<CashAccountOptionsDialog>(rowContext, annex, this);
        if (annex.signatureCode == QStringLiteral("VIII"))
            return runOptionsWindow<PaymentsMadeOptionsDialog>(rowContext, annex, this);
        // The core tells the user that this one is not printed yet.
        return annexes::AnnexResult{annexes::AnnexOutcome::NotAvailable, {}, shell::PublishOutcome::Declined};
    };
    context.sizedQuestion = [this](const annexes::SizedQuestion& question) {
        return SizedQuestionDialog(question, this).ask();
    };
    // With a month chosen, the link filter is hidden for the click. It is shown again by the error
    // paths below or set from the click's result.
    if (context.selection.hasMonth())
        m_linkFilter->hide();
    annexes::CatalogueClick click;
    try {
        click = annexes::clickCatalogueRow(context, catalogue[row]);
    } catch (const db::DbError& error) {
        // Nothing printed: the database's reason, in the suite's words where it knows them.
        shell::DatabaseErrorDisplay(m_session.config(), m_session.ui()).showDatabaseError(error.message());
        m_linkFilter->show();
        return;
    } catch (const MessageError& error) {
        m_session.ui().inform(QStringLiteral("Erro"), error.message(), shell::MessageIcon::Error);
        m_linkFilter->show();
        return;
    }
    // When the core asks for the month, focus goes there and nothing else happens: no mark and no
    // signature window.
    if (click.focusMonth) {
        m_month->setFocus();
        return;
    }
    // The result decides the link filter's visibility for the next click.
    m_linkFilter->setVisible(click.showLinkFilter);
    if (click.markDone) {
        // The mark goes on the row clicked, replacing its blank icon.
        QTreeWidgetItem* item = m_list->topLevelItem(row);
        item->setData(0, DoneRole, true);
        item->setIcon(0, doneMark());
    }
    // The signature window runs modally, after the mark.
    if (click.openSignatureWindow) {
        SignatureWindow signatures(m_session, this);
        signatures.exec();
    }
}

void AnnexCatalogueWindow::searchLink() {
    LinkSearchDialog search(m_session, this);
    if (search.exec() != QDialog::Accepted)
        return;
    // Only an accepted search changes the two boxes; the month and entity stay as they are.
    const annexes::ResourceLink link = search.chosenLink();
    m_linkGroup->setText(link.group);
    m_linkCode->setText(link.code);
}

} // namespace tcepi::ui
