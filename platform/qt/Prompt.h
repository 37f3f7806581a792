// Message boxes, input boxes, the open and save file dialogs, modal forms, help and the clipboard, behind one
// service: the Qt implementation shows real windows; a scripted one (for tests) records every prompt and
// answers from a queue, so that no test opens a real modal window.
#pragma once

#include <QString>

#include <deque>
#include <functional>
#include <string>
#include <vector>

class QDialog;
class QWidget;

namespace qtp {

// Message box styles and results, with the values Basic programs know.
namespace mb {
inline constexpr int OKOnly = 0;
inline constexpr int OKCancel = 1;
inline constexpr int AbortRetryIgnore = 2;
inline constexpr int YesNoCancel = 3;
inline constexpr int YesNo = 4;
inline constexpr int RetryCancel = 5;
inline constexpr int Critical = 16;
inline constexpr int Question = 32;
inline constexpr int Exclamation = 48;
inline constexpr int Information = 64;
inline constexpr int DefaultButton2 = 256;
inline constexpr int DefaultButton3 = 512;

inline constexpr int OK = 1;
inline constexpr int Cancel = 2;
inline constexpr int Abort = 3;
inline constexpr int Retry = 4;
inline constexpr int Ignore = 5;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
} // namespace mb

class Prompt {
public:
    virtual ~Prompt() = default;

    // Shows a message box; buttons is a style of mb (buttons + icon + default button). Returns the result.
    virtual int MsgBox(const std::u16string& prompt, int buttons, const std::u16string& title) = 0;
    // Shows an input box; returns the text entered, "" on Cancel.
    virtual std::u16string InputBox(const std::u16string& prompt, const std::u16string& title,
                                    const std::u16string& defaultText) = 0;
    // The file chosen, "" on Cancel. filter: Qt's form ("Backup files (*.vbk);;All files (*)").
    virtual std::u16string GetOpenFileName(QWidget* parent, const std::u16string& title,
                                           const std::u16string& filter, const std::u16string& fileName) = 0;
    virtual std::u16string GetSaveFileName(QWidget* parent, const std::u16string& title,
                                           const std::u16string& filter, const std::u16string& fileName) = 0;
    // Shows dialog modally and returns its result (QDialog::Accepted or Rejected). A dialog that hides
    // itself ends its showing.
    virtual int ShowModal(QDialog& dialog) = 0;

    // Opens a help file (an HTML page) in the desktop's viewer; false when the desktop has none to open it.
    virtual bool OpenHelp(const std::u16string& path) = 0;

    virtual void ClipboardClear() = 0;
    virtual void ClipboardSetText(const std::u16string& text) = 0;
    virtual std::u16string ClipboardGetText() = 0;
};

// The service in use: the Qt one unless a test installed another.
Prompt& prompts();
// Installs p (null restores the Qt service); the caller keeps p alive while it is installed.
void setPrompts(Prompt* p);

class QtPrompt : public Prompt {
public:
    int MsgBox(const std::u16string& prompt, int buttons, const std::u16string& title) override;
    std::u16string InputBox(const std::u16string& prompt, const std::u16string& title,
                            const std::u16string& defaultText) override;
    std::u16string GetOpenFileName(QWidget* parent, const std::u16string& title, const std::u16string& filter,
                                   const std::u16string& fileName) override;
    std::u16string GetSaveFileName(QWidget* parent, const std::u16string& title, const std::u16string& filter,
                                   const std::u16string& fileName) override;
    int ShowModal(QDialog& dialog) override;
    bool OpenHelp(const std::u16string& path) override;
    void ClipboardClear() override;
    void ClipboardSetText(const std::u16string& text) override;
    std::u16string ClipboardGetText() override;
};

// Records each prompt and answers from queues; installs itself for its lifetime.
class ScriptedPrompt : public Prompt {
public:
    enum class Kind { MsgBox, InputBox, OpenFile, SaveFile, Modal, Help };
    struct Record {
        Kind kind;
        std::u16string text;   // the prompt (the dialog's object name for Modal, the file for Help)
        std::u16string title;
        int buttons = 0;       // the message box style
    };
    // Handles a modal dialog: it may fill the dialog and press its buttons; ShowModal then returns the
    // dialog's result.
    using ModalHandler = std::function<void(QDialog&)>;

    ScriptedPrompt();
    ~ScriptedPrompt() override;

    // Answers, used in order; an empty queue answers OK (message boxes), "" (input and file boxes) and
    // leaves a modal dialog as it is (rejected unless it accepted itself).
    std::deque<int> msgBoxAnswers;
    std::deque<std::u16string> textAnswers;   // input boxes and file dialogs
    std::deque<ModalHandler> modalHandlers;
    std::vector<Record> records;
    std::u16string clipboard;
    // Called with each message box's record before it is answered, as the box would show: a test may look
    // at the windows shown beside it.
    std::function<void(const Record&)> onMsgBox;
    bool helpViewer = true;   // whether the desktop has a viewer that opens help files

    int MsgBox(const std::u16string& prompt, int buttons, const std::u16string& title) override;
    std::u16string InputBox(const std::u16string& prompt, const std::u16string& title,
                            const std::u16string& defaultText) override;
    std::u16string GetOpenFileName(QWidget* parent, const std::u16string& title, const std::u16string& filter,
                                   const std::u16string& fileName) override;
    std::u16string GetSaveFileName(QWidget* parent, const std::u16string& title, const std::u16string& filter,
                                   const std::u16string& fileName) override;
    int ShowModal(QDialog& dialog) override;
    bool OpenHelp(const std::u16string& path) override
    {
        records.push_back({Kind::Help, path, {}, 0});
        return helpViewer;
    }
    void ClipboardClear() override { clipboard.clear(); }
    void ClipboardSetText(const std::u16string& text) override { clipboard = text; }
    std::u16string ClipboardGetText() override { return clipboard; }

private:
    std::u16string nextText();
    Prompt* previous_;
};

} // namespace qtp
