/*
 * Translates a form's controls by building keys from object names, tab data and header data,
 * calling the translator's Find late through its dispatch id, and writing each found text into its
 * control. TranslateControls walks the widget tree depth first and hands each recognised control
 * type to its procedure. Every lookup passes through Find, which reports the key to an optional
 * process-wide observer.
 */
#include "common/VocaryXWrapper/VocaryXWrapper.h"

#include "interfaces/TypeLib.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Error.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QWidget>

namespace VocaryXWrapper {

namespace {

QString qs(const std::u16string& s)
{
    return QString::fromStdU16String(s);
}

std::u16string nameOf(const QObject* object)
{
    return object->objectName().toStdU16String();
}

// Looks up "<name><suffix>" and gives the found text only when the key stands in the translator's section.
bool findKey(com::Object* translator, const std::u16string& key, QString& found)
{
    std::u16string text;
    // Find fills text even when it returns false, so found is written only on true.
    if (!Find(translator, key, text))
        return false;
    found = qs(text);
    return true;
}

template <class Control, class SetCaption>
void translateCaption(Control* control, com::Object* translator, bool toolTips, SetCaption setCaption)
{
    if (!control)
        return;
    QString text;
    const std::u16string name = nameOf(control);
    // A found text replaces the caption even when it is empty, which clears the designed caption.
    if (findKey(translator, name + u".Caption", text))
        setCaption(text);
    // The tool tip key is looked up only with toolTips set; otherwise the designed tip stays.
    if (toolTips && findKey(translator, name + u".tooltiptext", text))
        control->setToolTip(text);
}

void translateOne(QWidget* widget, com::Object* translator, bool toolTips)
{
    // Only these types are translated; any other widget is left as it is, though translateChildren
    // still visits its children.
    if (auto* check = qobject_cast<QCheckBox*>(widget))
        TranslateCheckBox(check, translator, toolTips);
    else if (auto* button = qobject_cast<QPushButton*>(widget))
        TranslateCommandButton(button, translator, toolTips);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        TranslateLabel(label, translator, toolTips);
    else if (auto* frame = qobject_cast<QGroupBox*>(widget))
        TranslateFrame(frame, translator, toolTips);
    else if (auto* tabs = qobject_cast<QTabBar*>(widget))
        TranslateTabStrip(tabs, translator);
    else if (auto* list = qobject_cast<QTreeWidget*>(widget))
        TranslateColumnHeaders(list, translator);
}

void translateChildren(QWidget* owner, com::Object* translator, bool toolTips)
{
    for (QObject* child : owner->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Separate windows and widgets marked kOwnTranslation are skipped together with their
        // whole subtree, because the recursion below is never reached for them.
        if (!widget || widget->isWindow() || widget->property(kOwnTranslation).toBool())
            continue;
        translateOne(widget, translator, toolTips);
        translateChildren(widget, translator, toolTips);
    }
}

std::function<void(const std::u16string&)>& findObserver()
{
    static std::function<void(const std::u16string&)> observer;
    return observer;
}

} // namespace

void setFindObserver(std::function<void(const std::u16string& key)> observer)
{
    findObserver() = std::move(observer);
}

bool Find(com::Object* translator, const std::u16string& key, std::u16string& result)
{
    // The key is the result on every path that finds nothing, including the case of no translator.
    result = key;
    // The observer sees the key before the translator check, so keys asked with no translator are
    // reported too.
    if (findObserver())
        findObserver()(key);
    if (!translator)
        return false;
    try {
        com::Variant value{key};
        // The second argument goes by reference and starts as the key, so a translator that leaves
        // it alone yields the key. Its final content is taken even when Find returns false.
        com::Args args{com::Variant(key), com::Variant::byRef(&value)};
        const com::Variant found = com::invoke(*translator, kFindDispid, typelib::Method, args);
        result = value.isString() ? value.str() : value.toString();
        return found.toBool();
    } catch (const com::Error&) {
        result = key;
        return false;
    }
}

void TranslateControls(QWidget* owner, com::Object* translator, bool toolTips)
{
    if (owner)
        translateChildren(owner, translator, toolTips);
}

void TranslateCommandButton(QAbstractButton* control, com::Object* translator, bool toolTips)
{
    translateCaption(control, translator, toolTips, [control](const QString& t) { control->setText(t); });
}

void TranslateCheckBox(QCheckBox* control, com::Object* translator, bool toolTips)
{
    translateCaption(control, translator, toolTips, [control](const QString& t) { control->setText(t); });
}

void TranslateLabel(QLabel* control, com::Object* translator, bool toolTips)
{
    translateCaption(control, translator, toolTips, [control](const QString& t) { control->setText(t); });
}

void TranslateFrame(QGroupBox* control, com::Object* translator, bool toolTips)
{
    translateCaption(control, translator, toolTips, [control](const QString& t) { control->setTitle(t); });
}

void TranslateTabStrip(QTabBar* tabStrip, com::Object* translator)
{
    if (!tabStrip)
        return;
    for (int i = 0; i < tabStrip->count(); ++i) {
        QString text;
        // A tab without data converts to an empty string, so its key is ".Caption".
        const std::u16string key = tabStrip->tabData(i).toString().toStdU16String();
        if (findKey(translator, key + u".Caption", text))
            tabStrip->setTabText(i, text);
    }
}

void TranslateColumnHeaders(QTreeWidget* listView, com::Object* translator)
{
    if (!listView)
        return;
    QTreeWidgetItem* header = listView->headerItem();
    for (int column = 0; column < listView->columnCount(); ++column) {
        QString text;
        // The key sits in kHeaderKeyRole, apart from the header's display text; a column with no
        // key data also looks up ".Caption".
        const std::u16string key = header->data(column, kHeaderKeyRole).toString().toStdU16String();
        if (findKey(translator, key + u".Caption", text))
            header->setText(column, text);
    }
}

std::u16string TranslateText(const std::u16string& text, com::Object* translator)
{
    std::u16string found;
    // The filled result is used only when Find returns true.
    return Find(translator, text, found) ? found : text;
}

} // namespace VocaryXWrapper
