// The form of VocaryControlDemo: a Close button and a frame that holds a SwitchCtrl, the control that
// translates itself. The form translates its own texts; the control follows every language switch on
// its own.
#pragma once

#include "VocaryX/Host.h"
#include "platform/com/Event.h"
#include "platform/com/Object.h"

#include <QWidget>

#include <string>

class QGroupBox;
class QPushButton;

namespace VocaryControlDemo {

class Form1 : public QWidget {
    Q_OBJECT
public:
    static constexpr char16_t kMark[] = u"-OCX";

    static constexpr char16_t kSwitchCtrlClass[] = u"VocaryDemoControl.SwitchCtrl";

    // programFolder: the folder the program runs from; the dictionaries stand one above it. The control
    // is created by its class, as the class registry names it; a class that cannot be created raises 429.
    explicit Form1(const std::string& programFolder, QWidget* parent = nullptr);
    ~Form1() override;

    QPushButton* Command1;
    QGroupBox* OCX;
    QWidget* SwitchCtrl1;  // the widget of the control object below

    const VocaryX::IDictionaryPtr& dictionary() const { return xDictionary1; }
    const VocaryX::ILanguagesPtr& languages() const { return xLanguages1; }
    const VocaryX::ITranslatorPtr& translator() const { return xTranslator1; }

private:
    void Form_Load();
    void xDictionary1_Update();

    std::string programFolder_;
    com::Ref<com::Object> switchCtrl_;
    VocaryX::ILanguagesPtr xLanguages1;
    VocaryX::ITranslatorPtr xTranslator1;
    VocaryX::IDictionaryPtr xDictionary1;
    com::ScopedConnection updateConnection_;
};

} // namespace VocaryControlDemo
