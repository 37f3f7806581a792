// The studio's view of a spy object's message log: one row per logged message with the marks and the text
// its code calls for, rows appended as the log grows. A message the list cannot read shows its code and
// "malformed". The list keeps as many rows as the spy server keeps messages in one log, dropping the
// oldest beyond that.
#pragma once

#include "platform/com/Variant.h"
#include "platform/rpc/Subscription.h"

#include <QString>
#include <QWidget>

#include <cstddef>

class QTreeView;

namespace VocaryStd {

class MessageModel;

// What a message shows: the icon keys of its first two columns ("" for none) and its text.
struct MessageRow {
    QString mark;
    QString kind;
    QString text;
};
MessageRow describeMessage(const com::Variant& message);

class MessageList : public QWidget {
    Q_OBJECT
public:
    // The most rows the list keeps: the bound of a log in the spy server.
    static constexpr size_t kMaxRows = 100000;

    explicit MessageList(QWidget* parent = nullptr);
    ~MessageList() override;

    com::Ref<com::Object> get_MsgCol() const { return oMsgCol; }
    // Binds the log (with its events) and rebuilds the rows.
    void putref_MsgCol(const com::Ref<com::Object>& log);
    // Rebuilds the rows from the bound log.
    void Load();

    QTreeView* list() const { return List; }
    int rowCount() const;
    // The message and what it shows, of row (from 0).
    com::Variant messageAt(int row) const;
    MessageRow rowAt(int row) const;
    // The row at a point of the list's viewport; -1 for none.
    int rowAtPoint(const QPoint& point) const;

Q_SIGNALS:
    // A right button went down on the list: the row under the mouse, or -1.
    void RMouse(int row);
    void DblClick(const com::Variant& msg);
    void ItemClick(const com::Variant& msg);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void oMsgCol_Add(const com::Variant& v);
    void layOut();

    QTreeView* List;
    MessageModel* model_;
    com::Ref<com::Object> oMsgCol;
    rpc::Subscription events_;
};

} // namespace VocaryStd
