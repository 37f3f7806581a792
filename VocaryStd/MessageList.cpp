/*
 * Each message of a spy log is turned into a row of two icon marks and a text, and the rows are
 * shown in a three-column QTreeView. describeMessage chooses a row's Pass or Error mark, its kind
 * icon and its text from the message code. MessageModel holds the rows in a deque capped at
 * kMaxRows and creates icons on first use. MessageList binds a log through putref_MsgCol: it
 * subscribes to the log's add event and then rebuilds the rows with Load. Clicks, double clicks
 * and right presses are forwarded as signals that carry the message or row.
 */
#include "VocaryStd/MessageList.h"

#include "VocaryStd/SpyKind.h"
#include "VocaryStd/StudioIcons.h"
#include "common/KelbWin/KelbWin.h"
#include "interfaces/VocaryX.h"
#include "interfaces/VocarySpy.h"
#include "platform/com/Dispatch.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTreeView>

#include <cmath>
#include <deque>
#include <map>

namespace VocaryStd {

namespace {

using VocaryX::SpyCode;
namespace Field = VocaryX::SpyMessageField;
namespace Lookup = VocaryX::TextLookupField;

// The mark columns are this many twips wide each; the text takes the rest.
constexpr double kMarkTwips = 300;

// These are the codes whose Data must be a lookup record; describeMessage rejects them as
// malformed when it is not.
bool isLookup(int32_t code)
{
    switch (SpyCode(code)) {
    case SpyCode::DictionaryRead:
    case SpyCode::DictionaryWrite:
    case SpyCode::TranslatorRead:
    case SpyCode::TranslatorWrite:
        return true;
    default:
        return false;
    }
}

// The text that follows the name of a code that carries Data.
const char16_t* prefixOf(int32_t code)
{
    // Unlisted codes give nullptr, and describeMessage then falls back to nameOf.
    switch (SpyCode(code)) {
    case SpyCode::ProcessID: return u"ProcessID ";
    case SpyCode::Application: return u"Application ";
    case SpyCode::SwitchLanguage: return u"SwitchLanguage ";
    case SpyCode::ProjectGUID: return u"ProjectGUID ";
    case SpyCode::ProjectName: return u"ProjectName ";
    case SpyCode::DictionaryFile: return u"DictionaryFile ";
    case SpyCode::Load: return u"Load ";
    case SpyCode::VolumeGUID: return u"VolumeGUID ";
    case SpyCode::TranslatorName: return u"TranslatorName ";
    case SpyCode::ChangeLangID: return u"ChangeLangID ";
    default: return nullptr;
    }
}

const char16_t* nameOf(int32_t code)
{
    // These are the codes shown by name alone; any code not handled by isLookup, prefixOf or this
    // switch shows empty text.
    switch (SpyCode(code)) {
    case SpyCode::ProcessStartup: return u"ProcessStartup";
    case SpyCode::ProcessShutDown: return u"ProcessShutDown";
    case SpyCode::DictionaryStartUp: return u"DictionaryStartUp";
    case SpyCode::DictionaryShutDown: return u"DictionaryShutDown";
    case SpyCode::TranslatorStartUp: return u"TranslatorStartUp";
    case SpyCode::TranslatorShutDown: return u"TranslatorShutDown";
    default: return u"";
    }
}

QString kindOf(int32_t code)
{
    // Gives the icon key of the second column. The two GUID codes are Actions, which MessageFrm
    // acts on when double-clicked; reads, including Load, and writes get their direction; any
    // other code gets no icon.
    switch (SpyCode(code)) {
    case SpyCode::ProjectGUID:
    case SpyCode::VolumeGUID:
        return QStringLiteral("Action");
    case SpyCode::DictionaryRead:
    case SpyCode::TranslatorRead:
    case SpyCode::Load:
        return QStringLiteral("Read");
    case SpyCode::DictionaryWrite:
    case SpyCode::TranslatorWrite:
        return QStringLiteral("Write");
    default:
        return {};
    }
}

QString text(const std::u16string& s) { return QString::fromStdU16String(s); }

// Whether a sender is a spy object; the last sender's answer is kept, since a log's messages name one.
bool isSpyObject(const com::Variant& sender)
{
    // These statics form one cache shared by every list in the process. The weak reference stops a
    // freed sender, whose address may be reused, from counting as a hit.
    static const com::Object* lastSender = nullptr;
    static com::WeakRef<com::Object> lastAlive;
    const com::Variant& plain = sender.deref();
    if (!plain.isObject() || !plain.obj())
        return false;
    if (plain.obj().get() == lastSender && !lastAlive.expired())
        return true;
    // Only a sender found to be a spy object updates the cache; any other sender leaves it as it
    // was.
    if (spyKindOf(plain.obj()) == SpyKind::None)
        return false;
    lastSender = plain.obj().get();
    lastAlive = com::WeakRef<com::Object>(plain.obj().get());
    return true;
}

} // namespace

MessageRow describeMessage(const com::Variant& message)
{
    const com::Variant& msg = message.deref();
    // When there is no array, it is too short or the code is not numeric, no code is known, so the
    // row shows only "malformed".
    if (!msg.isArray() || msg.array().size() < size_t(Field::Size) || !msg.array()[Field::Code].isNumeric())
        return {{}, {}, QStringLiteral("malformed")};
    const com::Array& fields = msg.array();
    int32_t code = 0;
    // Any failure after the code is read, including the two thrown here, shows the code followed
    // by " malformed"; code stays 0 only if toI4 itself fails.
    try {
        code = fields[Field::Code].toI4();
        if (!isSpyObject(fields[Field::Sender]))
            throw std::invalid_argument("sender");
        const com::Variant& data = fields[Field::Data].deref();
        if (isLookup(code)) {
            if (!data.isArray() || data.array().size() < size_t(Lookup::Size))
                throw std::invalid_argument("record");
            const com::Array& record = data.array();
            const com::Variant& success = record[Lookup::Success].deref();
            // The row passes only when Success is present and true. A null or empty Success counts
            // as Error without being converted.
            const bool passed = !success.isNull() && !success.isEmpty() && success.toBool();
            return {passed ? QStringLiteral("Pass") : QStringLiteral("Error"), kindOf(code),
                    text(record[Lookup::Key].toString())};
        }
        if (const char16_t* prefix = prefixOf(code))
            return {{}, kindOf(code), text(prefix + (data.isNull() ? std::u16string() : data.toString()))};
        return {{}, {}, text(nameOf(code))};
    } catch (const std::exception&) {
        return {{}, {}, QString::number(code) + QStringLiteral(" malformed")};
    }
}

// The rows of the list: each message with what it shows, oldest first.
class MessageModel : public QAbstractTableModel {
public:
    // Each message is kept dereferenced, together with its described row, so data() never parses
    // it again.
    struct Row {
        com::Variant message;
        MessageRow shown;
    };

    // The table is flat: only the invisible root has rows.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    // The three columns are mark, kind and text.
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || size_t(index.row()) >= rows_.size())
            return {};
        const MessageRow& shown = rows_[size_t(index.row())].shown;
        // Columns 0 and 1 show only icons, and column 2 shows only text.
        if (role == Qt::DisplayRole && index.column() == 2)
            return shown.text;
        if (role == Qt::DecorationRole && index.column() < 2) {
            const QString& key = index.column() == 0 ? shown.mark : shown.kind;
            return key.isEmpty() ? QVariant() : QVariant(icon(key));
        }
        return {};
    }

    const Row& row(int i) const { return rows_[size_t(i)]; }

    void append(const com::Variant& message)
    {
        // When the model is full, the oldest row is removed with its own notification before the
        // new one is inserted. Views therefore see at most kMaxRows rows.
        if (rows_.size() >= MessageList::kMaxRows) {
            beginRemoveRows({}, 0, 0);
            rows_.pop_front();
            endRemoveRows();
        }
        MessageRow shown = describeMessage(message);
        const int at = int(rows_.size());
        beginInsertRows({}, at, at);
        rows_.push_back({message.deref(), std::move(shown)});
        endInsertRows();
    }

    // Replaces every row in one reset. Load uses this instead of appending row by row.
    void reset(std::deque<Row> rows)
    {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }

private:
    // The image list: the five marks, drawn once.
    const QIcon& icon(const QString& key) const
    {
        // Each key's icon is made once and kept. icons_ is mutable so that the const data() can
        // fill it.
        auto found = icons_.find(key);
        if (found == icons_.end())
            found = icons_.emplace(key, studioIcon(key)).first;
        return found->second;
    }

    std::deque<Row> rows_;
    mutable std::map<QString, QIcon> icons_;
};

MessageList::MessageList(QWidget* parent) : QWidget(parent), List(new QTreeView(this)), model_(new MessageModel)
{
    setObjectName(QStringLiteral("MessageList"));
    // The model has no parent when constructed; it gets the list as parent here.
    model_->setParent(this);
    List->setObjectName(QStringLiteral("List"));
    List->setModel(model_);
    List->setRootIsDecorated(false);
    List->setHeaderHidden(true);
    List->setUniformRowHeights(true);
    List->setIconSize(QSize(16, 16));
    List->header()->setStretchLastSection(false);
    // Right presses and double clicks are caught on the viewport by eventFilter, while single
    // clicks come from the view's clicked signal.
    List->viewport()->installEventFilter(this);
    connect(List, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            Q_EMIT ItemClick(messageAt(index.row()));
    });
}

MessageList::~MessageList() = default;

void MessageList::putref_MsgCol(const com::Ref<com::Object>& log)
{
    // The old subscription is dropped first, so a previous log's add events stop appending rows
    // here.
    events_.disconnect();
    oMsgCol = log;
    if (oMsgCol) {
        try {
            events_ = rpc::subscribe(oMsgCol, [this](int32_t dispid, com::Args& args) {
                // Only the add event is handled, and only when it carries an argument; the first
                // argument is the new message.
                if (dispid == VocarySpy::tlb::kMsgColAddEvent && !args.empty())
                    oMsgCol_Add(args[0]);
            });
        } catch (const std::exception&) {
            // A log whose server has gone shows what it still gives and grows no more.
        }
    }
    // Load runs even when no log is bound or the subscription failed, so the rows always match
    // what the log now gives.
    Load();
}

void MessageList::Load()
{
    std::deque<MessageModel::Row> rows;
    if (oMsgCol) {
        try {
            forEachItem(*oMsgCol, [&](const com::Variant& message) {
                // Rows are capped here the same way append caps them. For example, a log of 100001
                // messages keeps messages 2 to 100001.
                if (rows.size() >= kMaxRows)
                    rows.pop_front();
                rows.push_back({message, describeMessage(message)});
            });
        } catch (const std::exception&) {
            // The rows read so far stay.
        }
    }
    model_->reset(std::move(rows));
    layOut();
}

void MessageList::oMsgCol_Add(const com::Variant& v)
{
    model_->append(v);
}

int MessageList::rowCount() const { return model_->rowCount(); }

com::Variant MessageList::messageAt(int row) const
{
    return row >= 0 && row < model_->rowCount() ? model_->row(row).message : com::Variant();
}

MessageRow MessageList::rowAt(int row) const
{
    return row >= 0 && row < model_->rowCount() ? model_->row(row).shown : MessageRow{};
}

int MessageList::rowAtPoint(const QPoint& point) const
{
    const QModelIndex index = List->indexAt(point);
    return index.isValid() ? index.row() : -1;
}

void MessageList::layOut()
{
    List->setGeometry(0, 0, width(), height());
    const double twipsPerPixel = KelbWin::TwipsPerPixelX();
    // A non-positive scale leaves the column widths unchanged and avoids dividing by zero.
    if (twipsPerPixel <= 0)
        return;
    // For example, at 15 twips per pixel each mark column is lround(300 / 15) = 20 pixels wide,
    // and the text column gets width() − 40.
    const int mark = int(std::lround(kMarkTwips / twipsPerPixel));
    List->setColumnWidth(0, mark);
    List->setColumnWidth(1, mark);
    List->setColumnWidth(2, std::max(0, width() - 2 * mark));
}

void MessageList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

bool MessageList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != List->viewport())
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        // A press below the last row sends -1.
        if (press->button() == Qt::RightButton)
            Q_EMIT RMouse(rowAtPoint(press->position().toPoint()));
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        auto* click = static_cast<QMouseEvent*>(event);
        const int row = rowAtPoint(click->position().toPoint());
        // A double click on empty space emits nothing.
        if (row >= 0)
            Q_EMIT DblClick(messageAt(row));
    }
    // The event is never consumed, so the view still handles it and selection and clicked keep
    // working.
    return QWidget::eventFilter(watched, event);
}

} // namespace VocaryStd
