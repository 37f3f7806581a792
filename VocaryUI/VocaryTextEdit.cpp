/*
 * Builds the editor from a label, a language picker and a plain-text box, and keeps them in step
 * with the bound string. Binding a string connects to its Changed event and calls Load, which
 * fills the picker and chooses a language. The picker's SelectLanguage event then puts that
 * language's text in the box and applies the lock list. Typing writes back into the string.
 * loading_ is raised around every programmatic write so the box's textChanged does not echo it
 * into the string.
 */
#include "VocaryUI/VocaryTextEdit.h"

#include "VocaryUI/FlagScope.h"
#include "interfaces/VocaryUI.h"
#include "platform/com/Control.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>

namespace VocaryUI {

namespace {

// Shown in the label while no string is bound, and after ReadProperties.
constexpr char16_t kNoString[] = u"...";
// These label offsets and width are converted from twips on every resize.
constexpr int32_t kLabelLeftTwips = 60;
constexpr int32_t kLabelTopTwips = 30;
constexpr int32_t kLabelWidthTwips = 50000;

} // namespace

VocaryTextEdit::VocaryTextEdit(QWidget* parent) : UserControl(tlb::classNamed("VocaryTextEdit"), parent)
{
    lDescription = new QLabel(QString::fromStdU16String(kNoString), this);
    lDescription->setObjectName(QStringLiteral("lDescription"));
    lDescription->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lDescription->setTextFormat(Qt::PlainText);
    // The label's fitted height is what resizeEvent keeps and uses as the picker's top.
    lDescription->adjustSize();
    lDescription->installEventFilter(this);

    Combo = new LangCombo(this);
    Combo->setObjectName(QStringLiteral("Combo"));
    Combo->InitNew();
    // Picker choices reach Combo_SelectLanguage through guarded, so an error raised there is
    // reported instead of escaping.
    languagePicked_ = Combo->SelectLanguage.connect(
        [this](com::Ref<KelbVocary::Language> l) { guarded([&] { Combo_SelectLanguage(l); }); });

    MLineText = new QTextEdit(this);
    MLineText->setObjectName(QStringLiteral("MLineText"));
    MLineText->setAcceptRichText(false);
    QFont textFont(QStringLiteral("Microsoft Sans Serif"));
    textFont.setStyleHint(QFont::SansSerif);
    MLineText->setFont(textFont);
    MLineText->installEventFilter(this);
    connect(MLineText, &QTextEdit::textChanged, this, [this] { MLineText_Change(); });

    // oString is still null here, so this sets up the empty, disabled state.
    Load();
}

VocaryTextEdit::~VocaryTextEdit() = default;

void VocaryTextEdit::putref_LockList(const com::Ref<KelbVocary::Languages>& list)
{
    oLockList = list;
}

void VocaryTextEdit::putref_SelectedLanguage(const com::Ref<KelbVocary::Language>& l)
{
    if (!oString || !l)
        return;
    // The picker is only asked to choose a language whose key the bound string's language set
    // contains.
    if (!oString->get_VocaryText()->get_Languages()->ItemByKey(l->get_Key()))
        return;
    Combo->putref_SelectedLanguage(l);
}

void VocaryTextEdit::putref_VocaryString(const com::Ref<VocarySrv::TranslateString>& str)
{
    // Rebinding the same string returns before Load, so the chosen language and the box's text
    // stay as they are.
    if (str == oString)
        return;
    // The old string's Changed connection goes first, so its events no longer reach this editor.
    stringChanged_.disconnect();
    oString = str;
    if (oString)
        stringChanged_ =
            oString->Changed.connect([this](std::u16string method) { guarded([&] { oString_Changed(method); }); });
    Load();
}

void VocaryTextEdit::Load()
{
    if (!oString) {
        // Held while the box is emptied, so MLineText_Change does not write the empty text
        // anywhere.
        FlagScope loading(loading_);
        Combo->putref_SelectedLanguage(nullptr);
        Combo->put_Enabled(false);
        setBoxText(std::u16string());
        MLineText->setEnabled(false);
        setDescription(kNoString);
        return;
    }
    FlagScope loading(loading_);
    Combo->put_Enabled(true);
    MLineText->setEnabled(true);
    setDescription(oString->get_NativeString());
    com::Ref<KelbVocary::Languages> languages = oString->get_VocaryText()->get_Languages();
    Combo->putref_Languages(languages);
    com::Ref<KelbVocary::Language> chosen;
    // The key of the last choice is tried first. If the new string lacks that language, its
    // default language is used. If it has neither, the box is emptied.
    if (!lastLanguageKey_.empty())
        chosen = languages->ItemByKey(lastLanguageKey_);
    if (!chosen)
        chosen = languages->get_DefaultLanguage();
    if (!chosen) {
        setBoxText(std::u16string());
        return;
    }
    // The picker announces the choice, which shows the text.
    Combo->putref_SelectedLanguage(chosen);
}

void VocaryTextEdit::Combo_SelectLanguage(const com::Ref<KelbVocary::Language>& l)
{
    if (!l) {
        // The picker lost its language (it left the string's set): the editor lets go of the string.
        putref_VocaryString(nullptr);
        return;
    }
    // Held so that filling the box with the stored text is not written straight back into the
    // string.
    FlagScope loading(loading_);
    setBoxText(oString ? oString->get_VocaryText()->get_Text(com::Variant(l->get_Key())) : std::u16string());
    lastLanguageKey_ = l->get_Key();
    // The lock list is matched by language ID at each choice. A locked language leaves the box
    // read-only, and any other language makes it writable again.
    const bool locked = oLockList && oLockList->ItemByID(l->get_LangID());
    MLineText->setReadOnly(locked);
}

void VocaryTextEdit::MLineText_Change()
{
    if (loading_ || !oString)
        return;
    // Each change goes straight into the string; with no language chosen there is nowhere to write it.
    try {
        com::Ref<KelbVocary::Language> l = Combo->get_SelectedLanguage();
        if (!l)
            return;
        // Every keystroke writes the whole box text under the chosen language's key.
        oString->get_VocaryText()->put_Text(com::Variant(l->get_Key()), MLineText->toPlainText().toStdU16String());
    } catch (...) {
    }
}

void VocaryTextEdit::MLineText_AltDigit(int digit)
{
    try {
        com::Ref<KelbVocary::Languages> languages = Combo->get_Languages();
        // Alt+3 arrives as digit 3 and looks up Item(3) among the picker's languages. When no item
        // comes back, the choice stays unchanged.
        com::Ref<KelbVocary::Language> l = languages ? languages->Item(com::Variant(uint8_t(digit))) : nullptr;
        if (l)
            Combo->putref_SelectedLanguage(l);
    } catch (...) {
    }
}

void VocaryTextEdit::oString_Changed(const std::u16string& method)
{
    // DELETE unbinds the string, which empties and disables the editor. UPDATE refreshes only the
    // label. Other methods are ignored.
    if (method == u"DELETE")
        putref_VocaryString(nullptr);
    else if (method == u"UPDATE")
        setDescription(oString->nativeString());
}

void VocaryTextEdit::setDescription(const std::u16string& text)
{
    // Every typed character announces the string's change: the label is written only when its text changes.
    if (lDescription->text() != QStringView(text))
        lDescription->setText(QString::fromStdU16String(text));
}

void VocaryTextEdit::setBoxText(const std::u16string& text)
{
    const QString value = QString::fromStdU16String(text);
    // An equal text is skipped, which keeps the cursor where it is and avoids a needless
    // textChanged.
    if (MLineText->toPlainText() != value)
        MLineText->setPlainText(value);
}

void VocaryTextEdit::ReadProperties(const PropertyBag& bag)
{
    (void)bag;
    lDescription->setText(QString::fromStdU16String(kNoString));
}

bool VocaryTextEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lDescription && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // The right click raises RMouse and is consumed, so the label does not handle it.
        guarded([&] { RMouse.raise(); });
        return true;
    }
    if (watched == MLineText && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Alt+1 to Alt+9 map to digits 1 to 9, for example Alt+4 gives key minus Key_0 = 4. The
        // key is consumed, so no character is typed.
        if ((key->modifiers() & Qt::AltModifier) && key->key() >= Qt::Key_1 && key->key() <= Qt::Key_9) {
            guarded([&] { MLineText_AltDigit(key->key() - Qt::Key_0); });
            return true;
        }
    }
    return UserControl::eventFilter(watched, event);
}

void VocaryTextEdit::resizeEvent(QResizeEvent* event)
{
    UserControl::resizeEvent(event);
    lDescription->setGeometry(TwipsToPixelsX(kLabelLeftTwips), TwipsToPixelsY(kLabelTopTwips),
                              TwipsToPixelsX(kLabelWidthTwips), lDescription->height());
    // The picker sits right under the label's height, and the box starts under the picker.
    const int comboTop = lDescription->height();
    Combo->setGeometry(0, comboTop, width(), Combo->height());
    const int boxTop = comboTop + Combo->height();
    // The box fills what is left. If the control is 40 pixels high and boxTop is 50, the height is
    // clamped to 0 rather than going negative.
    MLineText->setGeometry(0, boxTop, width(), std::max(0, height() - boxTop));
}

const com::MemberTable* VocaryTextEdit::members() const
{
    // Built once and shared by every instance. It gives late-bound callers the listed names.
    // SelectedLanguage is registered only for putref.
    static const com::MemberTable table = com::MemberTableBuilder<VocaryTextEdit>(&tlb::kVocaryTextEdit)
                                              .get("LockList", &VocaryTextEdit::get_LockList)
                                              .putref("LockList", &VocaryTextEdit::putref_LockList)
                                              .putref("SelectedLanguage", &VocaryTextEdit::putref_SelectedLanguage)
                                              .get("VocaryString", &VocaryTextEdit::get_VocaryString)
                                              .putref("VocaryString", &VocaryTextEdit::putref_VocaryString)
                                              .method("Load", static_cast<void (VocaryTextEdit::*)()>(&VocaryTextEdit::Load))
                                              .build();
    return &table;
}

} // namespace VocaryUI
