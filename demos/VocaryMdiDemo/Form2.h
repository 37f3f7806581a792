// The child form of VocaryMdiDemo: a Close button, a label and a menu of its own, all of whose texts its
// Translate handler sets (the label from "Description", each menu item from its own name). Its translator
// has no volume, so its lookups search every section of the language.
#pragma once

#include "VocaryX/Host.h"
#include "platform/com/Event.h"

#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

namespace VocaryMdiDemo {

class Form2 : public QWidget {
    Q_OBJECT
public:
    explicit Form2(QWidget* parent = nullptr);
    ~Form2() override;

    QPushButton* Command1;
    QLabel* Label1;
    QMenuBar* menuBar;
    QMenu* mnuHello;
    QAction* mnuThanks;
    QAction* mnuClose;

    const VocaryX::ITranslatorPtr& translator() const { return xTranslator1; }

Q_SIGNALS:
    // Command1 and mnuClose ask the frame to hide the form (an MDI child hides with its frame).
    void hideRequested();

private:
    void Form_Load();
    void xTranslator1_Translate();

    VocaryX::ITranslatorPtr xTranslator1;
    com::ScopedConnection translateConnection_;
};

} // namespace VocaryMdiDemo
