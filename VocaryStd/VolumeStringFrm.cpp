/*
 * A window that edits one volume's translation strings in a TransTable and keeps the main window's
 * string pane on the same string and language. The Bar holds two pop-up bands: Popup, for a click
 * on a string, and Blank, for a click on empty space. Tool clicks, the grid's Ctrl+N and Ctrl+C
 * keys and the editor's events all end in the handlers here, and the tool clicks run through
 * reported so that an error becomes a message. The volume and a selection can be put before the
 * window is shown; the first show runs Form_Load, which hands them to the editor, translates the
 * bands and fits the columns.
 */
#include "VocaryStd/VolumeStringFrm.h"

#include "KelbVocary/Languages.h"
#include "KelbVocary/ThreadState.h"
#include "VocaryStd/CopyIDFrm.h"
#include "VocaryStd/FormText.h"
#include "VocaryStd/MainFrm.h"
#include "VocaryStd/StringFrm.h"
#include "VocaryStd/Studio.h"
#include "VocaryStd/VocaryXActiveBar.h"
#include "VocaryUI/ListView.h"
#include "VocaryUI/TransTable.h"
#include "VocarySrv/TranslationTable.h"
#include "common/KelbWin/KelbWin.h"
#include "platform/com/Control.h"
#include "platform/qt/Prompt.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>
#include <exception>
#include <numeric>
#include <vector>

namespace VocaryStd {

namespace {

// Runs a handler of the user's input: an error is shown, and the studio goes on.
template <class Handler>
void reported(com::Object* translator, Handler&& handler)
{
    // Only com::Error and std::exception are caught, and the message uses the given translator.
    try {
        handler();
    } catch (const com::Error& e) {
        MsgBoxT(e.description(), qtp::mb::Critical, u"Vocary Studio", translator);
    } catch (const std::exception& e) {
        MsgBoxT(com::fromUtf8(e.what()), qtp::mb::Critical, u"Vocary Studio", translator);
    }
}

std::u16string trimmed(const std::u16string& text)
{
    // Only spaces and tabs count as blanks, so an all-blank text gives an empty string.
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
    size_t first = 0;
    size_t last = text.size();
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

} // namespace

std::vector<BandDef> VolumeStringFrm::StoredLayout()
{
    // The same AddString definition is placed in both bands, so it is offered both over a string
    // and over empty space.
    const ToolDef addString{QStringLiteral("AddString"), QStringLiteral("AddString")};
    return {
        {QStringLiteral("Popup"), QStringLiteral("Popup"), BandKind::Popup,
         {{QStringLiteral("CopyID"), QStringLiteral("Copy ID")},
          separator(),
          {QStringLiteral("Rename"), QStringLiteral("Rename")},
          {QStringLiteral("Delete"), QStringLiteral("Delete")},
          separator(),
          addString}},
        {QStringLiteral("Blank"), QStringLiteral("Blank"), BandKind::Popup, {addString}},
    };
}

VolumeStringFrm::VolumeStringFrm()
    : AB(new Bar(this, StoredLayout())), Editor(new VocaryUI::TransTable(this)),
      xTranslator1(this, u"VolumeStringFrm", [this] { TranslateStep(); })
{
    setObjectName(QStringLiteral("VolumeStringFrm"));
    resize(520, 360);
    Editor->setObjectName(QStringLiteral("Editor"));
    com::ByteStream designed;
    // An empty stream gives the grid its default properties.
    Editor->Load(designed);
    // Keys typed in the grid reach the window first.
    Editor->List->installEventFilter(this);
    connect(AB, &Bar::ToolClick, this, [this](Tool* tool) { AB_ToolClick(tool); });
    editorEvents_.push_back(
        Editor->RMouse.connect([this](com::Ref<VocarySrv::TranslateString> item) { Editor_RMouse(item); }));
    editorEvents_.push_back(Editor->SelectString.connect(
        [this](com::Ref<VocarySrv::TranslateString> str) { Editor_SelectString(str); }));
    editorEvents_.push_back(
        Editor->SelectLanguage.connect([this](std::u16string key) { Editor_SelectLanguage(key); }));
}

VolumeStringFrm::~VolumeStringFrm() = default;

void VolumeStringFrm::putref_Volume(const com::Ref<VocarySrv::Volume>& volume)
{
    Volume = volume;
}

void VolumeStringFrm::putref_SelectedString(const com::Ref<VocarySrv::TranslateString>& str)
{
    // Before the first show the editor has no volume yet, so the string waits in pending_ until
    // Form_Load.
    if (!loaded_) {
        pending_ = str;
        return;
    }
    Editor->putref_SelectedItem(str);
}

void VolumeStringFrm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show loads; later shows, after a hide, keep the editor as it is.
    if (!loaded_)
        reported(xTranslator1.get(), [this] { Form_Load(); });
}

void VolumeStringFrm::Form_Load()
{
    // loaded_ is set first, so any selection put from here on goes straight to the editor.
    loaded_ = true;
    Editor->putref_Volume(Volume);
    // The title reads "<name>:<GUID>"; without a volume the title is left alone.
    if (Volume)
        setWindowTitle(QString::fromStdU16String(Volume->get_Name() + u":" + Volume->get_GUID()));
    Editor->putref_SelectedItem(pending_);
    pending_.reset();
    TranslateStep();
    FitColumns();
}

QSize VolumeStringFrm::sizeHint() const
{
    // The preferred size is 9600 by 5400 twips, converted to pixels.
    const KelbWin::Point size = KelbWin::TwipsToPixels({9600, 5400});
    return {size.x, size.y};
}

void VolumeStringFrm::FitColumns()
{
    // Each column as wide as its header and its texts need, as far as the grid has room for all of them
    // side by side: a translator reads the languages of a string next to each other. Where the room is too
    // small, the columns that need little keep it and the others share the rest alike.
    VocaryUI::ListView* list = Editor->List;
    const int count = list->columnCount();
    std::vector<int> wanted(size_t(count), 0);
    for (int column = 0; column < count; ++column)
        wanted[size_t(column)] = std::max(list->header()->sectionSizeHint(column),
                                          static_cast<QAbstractItemView*>(list)->sizeHintForColumn(column));
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // Columns are handled from the smallest need upward, so the narrow ones get their full width
    // before the rest split the remaining room.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return wanted[size_t(a)] < wanted[size_t(b)]; });
    int room = list->viewport()->width();
    std::vector<int> widths(size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        const int column = order[size_t(i)];
        // For example, take three columns that want 50, 200 and 300 pixels in 400 pixels of room,
        // with headers that need 40. The first gets min(50, 133) = 50, the second min(200, 175) =
        // 175 and the last min(300, 175) = 175. A column is never given less than its header
        // needs, so room can fall below zero.
        const int share = std::max(room / (count - i), list->header()->sectionSizeHint(column));
        widths[size_t(column)] = std::min(wanted[size_t(column)], share);
        room -= widths[size_t(column)];
    }
    // Room the texts do not need yet (a new or short volume) goes to every column alike, so that the strings
    // typed next are read whole too.
    for (int column = 0; column < count; ++column)
        list->SetColumnWidth(column, widths[size_t(column)] + std::max(room, 0) / count);
}

void VolumeStringFrm::TranslateStep()
{
    TranslateBandTools(*AB->band(QStringLiteral("Blank")), xTranslator1.get());
    TranslateBandTools(*AB->band(QStringLiteral("Popup")), xTranslator1.get());
    // Beside the band captions, the grid's caption becomes the translation of "String".
    Editor->put_Caption(xTranslator1.Text(u"String"));
}

void VolumeStringFrm::ResizeHandling()
{
    const KelbWin::Point size = KelbWin::TwipsToPixels(KelbWin::GetClientSizeTwips(this));
    // The editor fills the client area, and a negative converted size is clamped to zero.
    Editor->setGeometry(0, 0, std::max(0, size.x), std::max(0, size.y));
}

void VolumeStringFrm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ResizeHandling();
}

void VolumeStringFrm::closeEvent(QCloseEvent* event)
{
    // The user closes the window (the main window's shutdown deletes it without closing): the string pane
    // lets go of its string, whichever volume it came from.
    try {
        // An error from reaching the string pane is swallowed, so the window still closes.
        if (MainFrm* main = mainForm())
            if (StringFrm* pane = main->stringFrm())
                pane->putref_SelectedString(nullptr);
    } catch (const std::exception&) {
    }
    event->accept();
}

bool VolumeStringFrm::eventFilter(QObject* watched, QEvent* event)
{
    // With Ctrl alone held, Ctrl+N and Ctrl+C click their tools as the user would, so a disabled
    // tool ignores the key. The key is swallowed either way.
    if (watched == Editor->List && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_N) {
            AB->band(QStringLiteral("Blank"))->tool(QStringLiteral("AddString"))->click();
            return true;
        }
        if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_C) {
            AB->band(QStringLiteral("Popup"))->tool(QStringLiteral("CopyID"))->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void VolumeStringFrm::AB_ToolClick(Tool* tool)
{
    const QString name = tool->name();
    reported(xTranslator1.get(), [&] {
        // A name other than these four does nothing.
        if (name == QLatin1String("AddString"))
            AddString();
        else if (name == QLatin1String("Rename"))
            Editor->StartLabelEdit();
        else if (name == QLatin1String("CopyID"))
            CopyID();
        else if (name == QLatin1String("Delete"))
            DeleteString();
    });
}

void VolumeStringFrm::AddString()
{
    const std::u16string text =
        trimmed(InputBoxT(u"Input new string", u"Add String", std::u16string(), xTranslator1.get()));
    // An empty or all-blank entry, or a missing volume, adds nothing.
    if (text.empty() || !Volume)
        return;
    auto str = com::make<VocarySrv::TranslateString>();
    str->put_NativeString(text);
    // The table refuses a native text it holds already, in any letter case; that says nothing.
    if (!Volume->get_TranslationTable()->Add(str))
        return;
    // The new string is selected in the grid and passed on as if the user had picked it, so the
    // string pane shows it too.
    Editor->putref_SelectedItem(str);
    Editor_SelectString(str);
}

void VolumeStringFrm::CopyID()
{
    com::Ref<VocarySrv::TranslateString> str = Editor->get_SelectedItem();
    if (!str)
        return;
    // The clipboard takes the native text of the selected string. With no selection, nothing is
    // copied and no dialog shows.
    qtp::prompts().ClipboardClear();
    qtp::prompts().ClipboardSetText(str->get_NativeString());
    CopyIDFrm(this).showModal();
}

void VolumeStringFrm::DeleteString()
{
    const int answer = MsgBoxT(u"Comfirm delete?", qtp::mb::YesNo | qtp::mb::Exclamation | qtp::mb::DefaultButton2,
                               u"Question", xTranslator1.get());
    // Only a Yes goes on, and DefaultButton2 makes No the default answer. With no selected string,
    // a Yes removes nothing.
    if (answer != qtp::mb::Yes || !Volume)
        return;
    if (com::Ref<VocarySrv::TranslateString> str = Editor->get_SelectedItem())
        Volume->get_TranslationTable()->Remove(com::Variant(str));
}

void VolumeStringFrm::Editor_RMouse(const com::Ref<VocarySrv::TranslateString>& item)
{
    // A right click on a string pops up Popup; a right click on empty space pops up Blank.
    AB->band(item ? QStringLiteral("Popup") : QStringLiteral("Blank"))->popUp();
}

void VolumeStringFrm::Editor_SelectString(const com::Ref<VocarySrv::TranslateString>& str)
{
    // The main window's string pane shows the same string, when both the window and the pane
    // exist.
    if (MainFrm* main = mainForm())
        if (StringFrm* pane = main->stringFrm())
            pane->putref_SelectedString(str);
    putref_SelectedString(str);
    SetSelect(str);
}

void VolumeStringFrm::Editor_SelectLanguage(const std::u16string& key)
{
    // The language is looked up among the system languages by the editor's key and handed to the
    // string pane.
    com::Ref<KelbVocary::Language> language = KelbVocary::SystemLanguages()->ItemByKey(key);
    if (MainFrm* main = mainForm())
        if (StringFrm* pane = main->stringFrm())
            pane->putref_SelectedLanguage(language);
}

} // namespace VocaryStd
