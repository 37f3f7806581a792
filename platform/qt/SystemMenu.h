// The "system menu" stand-in of one window.
//
// Qt leaves the window menu to the window manager, so each window that asks for its system menu gets a
// QMenu of its own with the standard items and their SC_ identifiers. Alt+Space opens it (Alt+Minus for
// a form inside another window, such as an MDI child), and so does a button in the top-left corner of
// the window's menu bar. The stand-in lives as a child of its window and
// goes with it; the menu can be thrown away (revert) and made afresh with the standard items.
#pragma once

#include <QObject>
#include <QPointer>

class QMenu;
class QMenuBar;
class QShortcut;
class QToolButton;
class QWidget;

namespace qtp {

class SystemMenu : public QObject {
    Q_OBJECT
public:
    explicit SystemMenu(QWidget* window);
    ~SystemMenu() override;

    // The stand-in of window, null when it has none yet.
    static SystemMenu* of(const QWidget* window);

    QMenu* menu() const;
    // The current menu, made with the standard items when there is none.
    QMenu* ensureMenu();
    // Throws the current menu away; the next ensureMenu makes a standard one.
    void revert();

    // Puts the opening button in the top-left corner of menuBar unless that corner is taken.
    void attachMenuBar(QMenuBar* menuBar);
    QToolButton* cornerButton() const;

    // Shows the menu (making it when needed) with its top-left corner at globalPos.
    void open(const QPoint& globalPos);

signals:
    // A new menu was made (on first use and after a revert).
    void menuCreated(QMenu* menu);

private:
    QWidget* window_;
    QPointer<QMenu> menu_;
    QPointer<QShortcut> shortcut_;
    QPointer<QToolButton> button_;
};

} // namespace qtp
