/*
 * Implements the prompt service twice. QtPrompt turns each call into a Qt dialog, desktop or
 * clipboard call. ScriptedPrompt records each call and answers from its queues. prompts() returns
 * the installed service, or a QtPrompt made on first use when none is installed. A ScriptedPrompt
 * installs itself when built and restores the earlier service when destroyed, so nested ones
 * unwind when destroyed in reverse order.
 */
#include "platform/qt/Prompt.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace qtp {

namespace {

QtPrompt& qtPrompt()
{
    static QtPrompt instance;
    return instance;
}

Prompt* current = nullptr;

QString qs(const std::u16string& s)
{
    return QString::fromStdU16String(s);
}

// The standard buttons a box shows, in order, each paired with the mb result it returns, plus the
// result used when no listed button was clicked.
struct ButtonSet {
    std::vector<std::pair<QMessageBox::StandardButton, int>> buttons;
    int escapeResult;
};

ButtonSet buttonsOf(int style)
{
    // The low three bits choose the buttons; OKOnly, 6 and 7 all get a single OK.
    switch (style & 7) {
    case mb::OKCancel:
        return {{{QMessageBox::Ok, mb::OK}, {QMessageBox::Cancel, mb::Cancel}}, mb::Cancel};
    case mb::AbortRetryIgnore:
        return {{{QMessageBox::Abort, mb::Abort}, {QMessageBox::Retry, mb::Retry}, {QMessageBox::Ignore, mb::Ignore}},
                mb::Abort};
    case mb::YesNoCancel:
        return {{{QMessageBox::Yes, mb::Yes}, {QMessageBox::No, mb::No}, {QMessageBox::Cancel, mb::Cancel}},
                mb::Cancel};
    case mb::YesNo:
        return {{{QMessageBox::Yes, mb::Yes}, {QMessageBox::No, mb::No}}, mb::No};
    case mb::RetryCancel:
        return {{{QMessageBox::Retry, mb::Retry}, {QMessageBox::Cancel, mb::Cancel}}, mb::Cancel};
    default:
        return {{{QMessageBox::Ok, mb::OK}}, mb::OK};
    }
}

QMessageBox::Icon iconOf(int style)
{
    // Bits 4 to 6 choose the icon. For example, 4 + 32 = 36 masks to 32 and gives Question, while
    // 0x70 itself matches no case and shows no icon.
    switch (style & 0x70) {
    case mb::Critical:
        return QMessageBox::Critical;
    case mb::Question:
        return QMessageBox::Question;
    case mb::Exclamation:
        return QMessageBox::Warning;
    case mb::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

Prompt& prompts()
{
    return current ? *current : qtPrompt();
}

void setPrompts(Prompt* p)
{
    current = p;
}

int QtPrompt::MsgBox(const std::u16string& prompt, int buttons, const std::u16string& title)
{
    QMessageBox box(iconOf(buttons), qs(title), qs(prompt), QMessageBox::NoButton, QApplication::activeWindow());
    const ButtonSet set = buttonsOf(buttons);
    // DefaultButton3 is checked before DefaultButton2. For YesNo + DefaultButton3 (516) the index
    // is 2, which is past the two buttons, so no button is made the default.
    const int defaultIndex = (buttons & mb::DefaultButton3) ? 2 : (buttons & mb::DefaultButton2) ? 1 : 0;
    for (size_t i = 0; i < set.buttons.size(); ++i) {
        QPushButton* b = box.addButton(set.buttons[i].first);
        if (int(i) == defaultIndex)
            box.setDefaultButton(b);
    }
    box.exec();
    // When the clicked button maps to no standard button of the set, the loop falls through to
    // escapeResult: No for YesNo, Cancel for OKCancel.
    const auto clicked = box.standardButton(box.clickedButton());
    for (const auto& [button, result] : set.buttons)
        if (button == clicked)
            return result;
    return set.escapeResult;
}

std::u16string QtPrompt::InputBox(const std::u16string& prompt, const std::u16string& title,
                                  const std::u16string& defaultText)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(QApplication::activeWindow(), qs(title), qs(prompt), QLineEdit::Normal, qs(defaultText), &ok);
    return ok ? text.toStdU16String() : std::u16string();
}

std::u16string QtPrompt::GetOpenFileName(QWidget* parent, const std::u16string& title, const std::u16string& filter,
                                         const std::u16string& fileName)
{
    return QFileDialog::getOpenFileName(parent, qs(title), qs(fileName), qs(filter)).toStdU16String();
}

std::u16string QtPrompt::GetSaveFileName(QWidget* parent, const std::u16string& title, const std::u16string& filter,
                                         const std::u16string& fileName)
{
    return QFileDialog::getSaveFileName(parent, qs(title), qs(fileName), qs(filter)).toStdU16String();
}

int QtPrompt::ShowModal(QDialog& dialog)
{
    return dialog.exec();
}

bool QtPrompt::OpenHelp(const std::u16string& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(qs(path)));
}

void QtPrompt::ClipboardClear()
{
    QApplication::clipboard()->clear();
}

void QtPrompt::ClipboardSetText(const std::u16string& text)
{
    QApplication::clipboard()->setText(qs(text));
}

std::u16string QtPrompt::ClipboardGetText()
{
    return QApplication::clipboard()->text().toStdU16String();
}

// Saves whatever service is installed, possibly none, before installing itself; the destructor
// puts that back.
ScriptedPrompt::ScriptedPrompt() : previous_(current)
{
    setPrompts(this);
}

ScriptedPrompt::~ScriptedPrompt()
{
    setPrompts(previous_);
}

std::u16string ScriptedPrompt::nextText()
{
    if (textAnswers.empty())
        return {};
    std::u16string text = std::move(textAnswers.front());
    textAnswers.pop_front();
    return text;
}

int ScriptedPrompt::MsgBox(const std::u16string& prompt, int buttons, const std::u16string& title)
{
    // The record is pushed before onMsgBox runs, so the hook sees it as records.back(), together
    // with every earlier prompt.
    records.push_back({Kind::MsgBox, prompt, title, buttons});
    if (onMsgBox)
        onMsgBox(records.back());
    // With no answer queued the box counts as OK, whatever buttons its style asked for.
    if (msgBoxAnswers.empty())
        return mb::OK;
    const int answer = msgBoxAnswers.front();
    msgBoxAnswers.pop_front();
    return answer;
}

std::u16string ScriptedPrompt::InputBox(const std::u16string& prompt, const std::u16string& title,
                                        const std::u16string& defaultText)
{
    records.push_back({Kind::InputBox, prompt, title, 0});
    return nextText();
}

std::u16string ScriptedPrompt::GetOpenFileName(QWidget*, const std::u16string& title, const std::u16string& filter,
                                               const std::u16string&)
{
    // For file dialogs the record's text holds the filter rather than a prompt, and the starting
    // file name is not kept.
    records.push_back({Kind::OpenFile, filter, title, 0});
    return nextText();
}

std::u16string ScriptedPrompt::GetSaveFileName(QWidget*, const std::u16string& title, const std::u16string& filter,
                                               const std::u16string&)
{
    records.push_back({Kind::SaveFile, filter, title, 0});
    return nextText();
}

int ScriptedPrompt::ShowModal(QDialog& dialog)
{
    records.push_back({Kind::Modal, dialog.objectName().toStdU16String(), dialog.windowTitle().toStdU16String(), 0});
    // Set to Rejected first. A dialog that no handler touches, or that has no handler queued, then
    // returns Rejected even if an earlier showing accepted it.
    dialog.setResult(QDialog::Rejected);
    if (!modalHandlers.empty()) {
        // Each handler is taken off the queue before it runs, so a handler that shows another
        // modal form passes the next queued handler to that form.
        ModalHandler handler = std::move(modalHandlers.front());
        modalHandlers.pop_front();
        handler(dialog);
    }
    return dialog.result();
}

} // namespace qtp
