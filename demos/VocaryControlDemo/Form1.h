// The form of VocaryControlDemo: a Close button and a frame that holds a SwitchCtrl, the control that
// translates itself. The form translates its own texts; the control follows every language switch on
// its own.
#pragma once

#include "demos/VocaryDemoControl/SwitchCtrl.h"

#include "VocaryX/xDictionary.h"
#include "VocaryX/xLanguages.h"
#include "VocaryX/xTranslator.h"
#include "platform/com/Event.h"

#include <QWidget>

#include <string>

class QGroupBox;
class QPushButton;

namespace VocaryControlDemo {

class Form1 : public QWidget {
    Q_OBJECT
public:
    static constexpr char16_t kMark[] = u"-OCX";

    // programFolder: the folder the program runs from; the dictionaries stand one above it.
    explicit Form1(const std::string& programFolder, QWidget* parent = nullptr);
    ~Form1() override;

    QPushButton* Command1;
    QGroupBox* OCX;
    VocaryDemoControl::SwitchCtrl* SwitchCtrl1;

    VocaryX::xDictionary& dictionary() const { return *xDictionary1; }
    VocaryX::xLanguages& languages() const { return *xLanguages1; }
    VocaryX::xTranslator& translator() const { return *xTranslator1; }

private:
    void Form_Load();
    void xDictionary1_Update();

    std::string programFolder_;
    com::Ref<VocaryX::xLanguages> xLanguages1;
    com::Ref<VocaryX::xTranslator> xTranslator1;
    com::Ref<VocaryX::xDictionary> xDictionary1;
    com::ScopedConnection updateConnection_;
};

} // namespace VocaryControlDemo
