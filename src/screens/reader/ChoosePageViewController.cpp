/*
 * Lets the reader jump to a page by typing its number or picking a row, and reports the choice to
 * the link delegate as a zero-based index. Loading fetches the views from the interface file,
 * colours them from the settings and makes this object the table's data source and delegate. Both
 * the list and the check of a typed number read the paging record, so setLinks has to come before
 * the table asks for its rows.
 */
#include "screens/reader/ChoosePageViewController.h"

#include "forum/Model/BBSLink.h"
#include "platform/NumberPadValidator.h"
#include "foundation/EXLib/UIKit-EX/NumberText.h"
#include "platform/PlatformUiClasses.h"
#include "services/Settings.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kCellIdentifier = QStringLiteral("Cell");
constexpr int kFontPixels = 15;

QFont systemFont()
{
    QFont font;
    font.setPixelSize(kFontPixels);
    return font;
}
} // namespace

ChoosePageViewController::ChoosePageViewController(QObject *parent)
    : ViewController(QStringLiteral("ChoosePageViewController"), parent)
{
}

ChoosePageViewController::~ChoosePageViewController()
{
    // The table may outlive this controller, so its plain pointers back are cleared; the weak
    // pointer is null if the table went first.
    if (m_pageTable) {
        m_pageTable->setDataSource(nullptr);
        m_pageTable->setDelegate(nullptr);
    }
}

void ChoosePageViewController::loadView()
{
    // The platform's view classes are registered before the base loads the interface, which may
    // name them.
    PlatformUiClasses::ensureRegistered();
    ViewController::loadView();
}

void ChoosePageViewController::viewDidLoad()
{
    m_pageField = outlet<QLineEdit>(QStringLiteral("pageField"));
    m_btnPage = outlet<QPushButton>(QStringLiteral("btnPage"));
    m_pageTable = outlet<TableView>(QStringLiteral("pageTable"));
    m_pageLabel = outlet<QLabel>(QStringLiteral("pageLabel"));

    const Settings *settings = Settings::defaultSetting();
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Window, settings->backgroundColor());
    view()->setPalette(palette);
    view()->setAutoFillBackground(true);
    const QString border = QStringLiteral("rgba(102, 102, 102, 128)");  // white 0.4, alpha 0.5
    if (m_pageLabel) {
        QPalette labelPalette = m_pageLabel->palette();
        labelPalette.setColor(QPalette::WindowText, settings->frontColor());
        m_pageLabel->setPalette(labelPalette);
    }
    if (m_btnPage) {
        m_btnPage->setFont(systemFont());
        m_btnPage->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 8px; color: blue;"
                                                " background: transparent; }"
                                                "QPushButton:pressed { color: rgb(51, 51, 51); }")
                                     .arg(border));
        connect(m_btnPage, &QPushButton::clicked, this, &ChoosePageViewController::goToPage);
    }
    if (m_pageField) {
        m_pageField->setFont(systemFont());
        // HexArgb keeps the alpha of the text colour, which the plain colour name would lose.
        m_pageField->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 8px; color: %2; }")
                                       .arg(border, settings->frontColor().name(QColor::HexArgb)));
        // Digits only: the tablet's number pad.
        m_pageField->setValidator(new NumberPadValidator(m_pageField));
        // The slot's bool result is ignored by the signal; the return key simply does what the
        // button does.
        connect(m_pageField, &QLineEdit::returnPressed, this, &ChoosePageViewController::textFieldShouldReturn);
    }
    if (m_pageTable) {
        m_pageTable->setBackgroundColor(settings->backgroundColor());
        m_pageTable->setDelegate(this);
        m_pageTable->setDataSource(this);
    }
}

bool ChoosePageViewController::textFieldShouldReturn()
{
    goToPage();
    return true;
}

void ChoosePageViewController::goToPage()
{
    SelectLinkDelegate *delegate = m_linkDelegate.get();
    if (!delegate || !m_pageField)
        return;
    const qint64 page = NumberText::leadingInteger(m_pageField->text());
    // With no record the total is 0, so every typed number is reported as -1. With 12 pages, 5
    // gives index 4, while 0 and 13 give -1.
    const qint64 total = m_links ? m_links->totalPage() : 0;
    delegate->didLinkSelected(page >= 1 && page <= total ? int(page - 1) : -1);
}

int ChoosePageViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    if (!m_links)
        return 0;
    // When any page can be reached there is a row for each page, otherwise only for each link the
    // record holds. The 64-bit count is clamped to what the table's int can carry, and a negative
    // one becomes 0.
    const qint64 rows = m_links->canGetAnyPage() ? m_links->totalPage() : m_links->allPageLinks().size();
    return int(std::clamp<qint64>(rows, 0, std::numeric_limits<int>::max()));
}

TableViewCell *ChoosePageViewController::tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier);
    // Font and label fill are set only on a new cell; a reused one already has them and needs just
    // its text.
    if (!cell) {
        cell = new TableViewCell(TableViewCell::CellStyle::Default, kCellIdentifier);
        cell->textLabel()->setAutoFillBackground(false);
        cell->textLabel()->setFont(systemFont());
    }
    // Stays empty when neither case applies, so a reused cell does not keep another row's text.
    // Row 4 reads as page 5 when any page can be reached; otherwise the label comes from the
    // link's own description, and a null link leaves the number blank.
    QString text;
    if (m_links && m_links->canGetAnyPage()) {
        text = QStringLiteral("直接阅读%1页").arg(indexPath.row + 1);
    } else if (m_links && indexPath.row < m_links->allPageLinks().size()) {
        const auto &entry = m_links->allPageLinks().at(indexPath.row);
        text = QStringLiteral("直接阅读%1页").arg(entry ? entry->otherDes() : QString());
    }
    cell->textLabel()->setText(text);
    return cell;
}

void ChoosePageViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    // The highlight is removed before the delegate hears of the choice, since the delegate may
    // react by closing the chooser.
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (SelectLinkDelegate *delegate = m_linkDelegate.get())
        delegate->didLinkSelected(indexPath.row);
}
