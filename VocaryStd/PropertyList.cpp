/*
 * Builds a two-column, headerless tree whose rows mirror a PropValues collection. Load rebuilds
 * every row; after that the collection's Changed event adds, removes or redraws single rows. Each
 * row's entry is kept in tags_, and its key is stored in a data role, so lookups match the key
 * rather than its translated text. The translator's callback redraws all rows when the language
 * changes.
 */
#include "VocaryStd/PropertyList.h"

#include "common/KelbWin/KelbWin.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTreeWidget>

#include <cmath>

namespace VocaryStd {

namespace {

constexpr int kKeyRole = Qt::UserRole;
// The key column takes half the list, up to this many twips.
constexpr double kMaxKeyTwips = 2200;

QString keyOf(const QTreeWidgetItem* row) { return row->data(0, kKeyRole).toString(); }

} // namespace

PropertyList::PropertyList(QWidget* parent)
    : QWidget(parent), List(new QTreeWidget(this)), xTranslator1(this, u"PropertyList", [this] { showAll(); })
{
    setObjectName(QStringLiteral("PropertyList"));
    List->setObjectName(QStringLiteral("List"));
    List->setRootIsDecorated(false);
    List->setHeaderHidden(true);
    List->setColumnCount(2);
    List->header()->setStretchLastSection(false);
    // Right presses are caught on the viewport, which is where the list receives its mouse events.
    List->viewport()->installEventFilter(this);
}

PropertyList::~PropertyList() = default;

com::Ref<PropValues> PropertyList::get_PropValues()
{
    if (!oPropValues) {
        oPropValues = com::make<PropValues>();
        changed_ = oPropValues->Changed.connect([this](com::Ref<PropValue> pv, std::u16string method) {
            oPropValues_Changed(pv, method);
        });
    }
    return oPropValues;
}

void PropertyList::putref_PropValues(const com::Ref<PropValues>& values)
{
    // The old connection is dropped first, so the previous collection no longer drives the rows.
    changed_.disconnect();
    oPropValues = values;
    if (oPropValues)
        changed_ = oPropValues->Changed.connect([this](com::Ref<PropValue> pv, std::u16string method) {
            oPropValues_Changed(pv, method);
        });
    Load();
}

void PropertyList::Load()
{
    List->clear();
    // tags_ is cleared together with the list, because clear deletes every row it was keyed by.
    tags_.clear();
    List->setColumnCount(2);
    if (oPropValues)
        for (const com::Ref<PropValue>& entry : oPropValues->entries())
            addRow(entry);
    layOut();
    showAll();
}

QTreeWidgetItem* PropertyList::rowOf(const std::u16string& key) const
{
    const QString wanted = QString::fromStdU16String(key);
    for (int i = 0; i < List->topLevelItemCount(); ++i)
        if (keyOf(List->topLevelItem(i)).compare(wanted, Qt::CaseInsensitive) == 0)
            return List->topLevelItem(i);
    return nullptr;
}

QTreeWidgetItem* PropertyList::addRow(const com::Ref<PropValue>& pv)
{
    auto* row = new QTreeWidgetItem(List);
    tags_[row] = pv;
    showRow(row);
    return row;
}

void PropertyList::removeRow(QTreeWidgetItem* row)
{
    tags_.erase(row);
    delete row;
}

void PropertyList::showRow(QTreeWidgetItem* row)
{
    auto tag = tags_.find(row);
    if (tag == tags_.end())
        return;
    const PropValue& entry = *tag->second;
    // The untranslated key goes into the data role for rowOf, while column 0 shows its
    // translation.
    row->setData(0, kKeyRole, QString::fromStdU16String(entry.get_Key()));
    row->setText(0, QString::fromStdU16String(xTranslator1.Text(entry.get_Key())));
    const com::Variant value = entry.get_Value();
    switch (value.type()) {
    case com::VarType::Bool:
        row->setText(1, QString::fromStdU16String(xTranslator1.Text(value.toBool() ? u"True" : u"False")));
        break;
    case com::VarType::String:
        row->setText(1, QString::fromStdU16String(value.str()));
        break;
    case com::VarType::I4:
        row->setText(1, QString::number(value.toI4()));
        break;
    default:  // objects and other kinds keep what the column showed
        break;
    }
}

void PropertyList::showAll()
{
    for (int i = 0; i < List->topLevelItemCount(); ++i)
        showRow(List->topLevelItem(i));
}

void PropertyList::oPropValues_Changed(const com::Ref<PropValue>& pv, const std::u16string& Method)
{
    // INSERT appends a row, so new entries show in collection order; DELETE and UPDATE find the
    // row by the entry's current key and do nothing when no row matches.
    if (Method == u"INSERT")
        addRow(pv);
    else if (Method == u"DELETE") {
        if (QTreeWidgetItem* row = rowOf(pv->get_Key()))
            removeRow(row);
    } else if (Method == u"UPDATE") {
        if (QTreeWidgetItem* row = rowOf(pv->get_Key()))
            showRow(row);
    }
}

void PropertyList::layOut()
{
    List->setGeometry(0, 0, width(), height());
    const double twipsPerPixel = KelbWin::TwipsPerPixelX();
    // Without a width or a twips scale, the columns keep their current widths.
    if (width() <= 0 || twipsPerPixel <= 0)
        return;
    // Example: 400 pixels at 15 twips per pixel gives half = 3000 twips, capped to 2200, so the
    // key column is lround(2200 / 15) = 147 pixels and the value column is 253.
    const double half = std::round(width() * twipsPerPixel / 2);
    const double keyTwips = std::min(half, kMaxKeyTwips);
    const int keyPixels = int(std::lround(keyTwips / twipsPerPixel));
    List->setColumnWidth(0, keyPixels);
    List->setColumnWidth(1, std::max(0, width() - keyPixels));
}

void PropertyList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

bool PropertyList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == List->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::RightButton)
            Q_EMIT RMouse(List->itemAt(press->position().toPoint()));
    }
    // The press is not consumed: the list still receives it after RMouse is emitted.
    return QWidget::eventFilter(watched, event);
}

} // namespace VocaryStd
