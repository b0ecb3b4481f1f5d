#pragma once

#include <QHash>
#include <QList>
#include <QTreeWidget>

#include <functional>
#include <stdexcept>

namespace platform {

// Mouse events as the program's handlers count them: button 1 left, 2 right, 4 middle; shift
// state 1 Shift, 2 Ctrl, 4 Alt.
int mouseButtonNumber(Qt::MouseButton button);
int mouseShiftState(Qt::KeyboardModifiers modifiers);

// Adding a node under a key that the tree already holds, or under a relative that it lacks.
class TreeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The tree of the main window with the node collection its handlers rely on: every node has
// a unique key, nodes are counted from 1 in the order they were added (indexes close up when
// nodes are removed), each node shows its image, its selected image while selected and its
// expanded image while expanded, and expanding or collapsing from code raises the same events
// as the user's clicks do.
class TreeView : public QTreeWidget
{
    Q_OBJECT
public:
    using Node = QTreeWidgetItem;

    explicit TreeView(QWidget *parent = nullptr);

    // Appends a node as the last child of the node with relativeKey (a root node when empty).
    Node *add(const QString &relativeKey, const QString &key, const QString &text,
              const QString &image, const QString &selectedImage = QString());
    // Adds a node right after (Next) or right before (Previous) a sibling.
    enum class Relation { Next, Previous };
    Node *addSibling(Node *sibling, Relation relation, const QString &key, const QString &text,
                     const QString &image, const QString &selectedImage = QString());

    int count() const { return int(m_nodes.size()); }
    Node *node(int index) const; // 1-based; nullptr outside 1..count()
    int indexOf(const Node *n) const;
    Node *byKey(const QString &key) const { return m_byKey.value(key, nullptr); }

    static QString key(const Node *n);
    static QString text(const Node *n);
    // Gives a node another key; false (and nothing changed) when another node holds it.
    bool setKey(Node *n, const QString &key);
    // The key that the node which went by `key` goes by now: what was noted of a node before
    // setKey gave it another key (a press held meanwhile) still finds it. `key` itself when no
    // node has been given another key since going by it; a node added later under a key that
    // another node went by is a node of its own, and that key is its own again.
    QString keyNow(const QString &key) const;
    static void setText(Node *n, const QString &text);
    static Node *parentOf(const Node *n) { return n ? n->parent() : nullptr; }
    static int childCount(const Node *n) { return n ? n->childCount() : 0; }

    Node *selectedNode() const { return m_selected; }
    void setSelectedNode(Node *n);

    bool isExpanded(const Node *n) const { return n && n->isExpanded(); }
    // Raises nodeExpand / nodeCollapse when the state changes, also from code.
    void setNodeExpanded(Node *n, bool expanded);
    // Shows the node expanded or collapsed without raising an event: a click on its expand box
    // that has to wait puts the node back as it was until the click is carried out.
    void showNodeExpanded(Node *n, bool expanded);
    void setExpandedImage(Node *n, const QString &image);

    // Moves a node, with everything below it, right after (Next) or right before (Previous) a
    // sibling: it keeps its key, text, pictures and selection, and every node below it shows
    // expanded or collapsed as before, without the events of a click.
    void moveNode(Node *n, Node *sibling, Relation relation);

    // Removes a node with everything below it.
    void removeNode(Node *n);
    void removeChildren(Node *n);
    void clearNodes();

    // Where the pictures of the image keys come from.
    void setImageSource(std::function<QIcon(const QString &)> source);

signals:
    void nodeClick(QTreeWidgetItem *node);
    void nodeExpand(QTreeWidgetItem *node);
    void nodeCollapse(QTreeWidgetItem *node);
    // Button 1 left, 2 right, 4 middle (the order of the old mouse events).
    void mouseDown(int button, int shift, int x, int y);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Node *newNode(const QString &key, const QString &text, const QString &image,
                  const QString &selectedImage);
    void registerNode(Node *n);
    // Puts a node that is in no place of the tree right after or before a sibling.
    void insertBeside(Node *n, Node *sibling, Relation relation);
    void refreshIcon(Node *n);
    void forget(Node *n);

    QList<Node *> m_nodes;
    QHash<QString, Node *> m_byKey;
    QHash<QString, QString> m_laterKeys; // a key a node went by, and the one setKey gave it
    Node *m_selected = nullptr;
    Node *m_pressed = nullptr;
    std::function<QIcon(const QString &)> m_images;
};

} // namespace platform
