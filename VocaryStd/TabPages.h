// A tab strip over a page area, as the studio's dialogs with tabs have it: each tab has a key and the page
// shown is the control of that key. Each page fills the area less an inset in twips on every side.
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class QTabBar;

namespace VocaryStd {

class TabPages : public QWidget {
    Q_OBJECT
public:
    explicit TabPages(QWidget* parent = nullptr);

    QTabBar* TabStrip;

    void ClearTabs();
    void AddTab(const QString& key, const QString& caption);
    QString SelectedKey() const;
    // Puts a page into the area under the key of its tab; a page put again keeps its place.
    void AddPage(const QString& key, QWidget* page, int insetTwips);
    void RemovePage(QWidget* page);
    // Shows the page of key, hides the others and brings it to the front; another key changes nothing.
    void ShowPage(const QString& key);
    // Selects the tab of key as a click would.
    void SelectTab(const QString& key);

Q_SIGNALS:
    // The user picked a tab (its key).
    void TabClick(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Page {
        QString key;
        QWidget* widget;
        int inset;
    };
    void place(const Page& page);

    QWidget* area_;
    std::vector<Page> pages_;
};

} // namespace VocaryStd
