#include "qt_accessible.hpp"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QCoreApplication>
#include <QPointer>
#include <QWindow>
#include <vector>

#include "platform/ui/accessibility.hpp"
#include "qt_accessible_text.hpp"

namespace platform::ui {

namespace {

QAccessible::Role qt_role(Role role) {
    switch (role) {
        case Role::Generic:
            return QAccessible::Grouping;
        case Role::Button:
            return QAccessible::Button;
        case Role::Slider:
            return QAccessible::Slider;
        case Role::Tab:
            return QAccessible::PageTab;
        case Role::TabList:
            return QAccessible::PageTabList;
        case Role::RadioGroup:
            return QAccessible::Grouping;
        case Role::RadioButton:
            return QAccessible::RadioButton;
        case Role::MenuItem:
            return QAccessible::MenuItem;
        case Role::Checkbox:
            return QAccessible::CheckBox;
        // Qt 6.4 has no switch role; a switch is a two-state check box.
        case Role::Switch:
            return QAccessible::CheckBox;
        case Role::TextInput:
            return QAccessible::EditableText;
        case Role::Dialog:
            return QAccessible::Dialog;
        case Role::List:
            return QAccessible::List;
        case Role::ListItem:
            return QAccessible::ListItem;
        case Role::Alert:
            return QAccessible::AlertMessage;
    }
    return QAccessible::Grouping;
}

QString qt_text(const std::string& text) {
    return QString::fromStdString(text);
}

class WindowAccessible;

// One node of the window's current tree, by its index in the tree.
class NodeAccessible final : public QAccessibleInterface,
                             public QAccessibleValueInterface,
                             public PaintedTextInterface {
  public:
    using PaintedTextInterface::text;
    NodeAccessible(const WindowAccessible* root, std::size_t index) : root_(root), index_(index) {}

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override {
        const AccessibilityNode* n = node();
        if (type == QAccessible::ValueInterface && n && n->props.value) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return nullptr;
    }

    QVariant currentValue() const override {
        const AccessibilityNode* n = node();
        return n && n->props.value ? QVariant(*n->props.value) : QVariant();
    }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return {}; }
    QVariant minimumValue() const override { return {}; }
    QVariant minimumStepSize() const override { return {}; }

    std::size_t index() const { return index_; }

  private:
    const AccessibilityNode* node() const;
    std::shared_ptr<const AccessibilityTree> text_tree() const override;
    const std::vector<AccessibleText>* texts_in(const AccessibilityTree& tree) const override {
        return index_ < tree.nodes().size() ? &tree.nodes()[index_].texts : nullptr;
    }
    QPoint window_to_global(QPoint p) const override;

    const WindowAccessible* root_;
    std::size_t index_;
};

// The window: its children are the tree's roots, its text what is painted outside every node.
// Node interfaces are made once per index and live as long as this one.
class WindowAccessible final : public QAccessibleInterface, public PaintedTextInterface {
  public:
    using PaintedTextInterface::text;
    WindowAccessible(QWindow* window, const AccessibleTreeSource* source)
        : window_(window), source_(source) {}
    ~WindowAccessible() override {
        for (QAccessible::Id id : ids_) QAccessible::deleteAccessibleInterface(id);
    }

    bool isValid() const override { return !window_.isNull(); }
    QObject* object() const override { return window_; }
    QWindow* window() const override { return window_; }
    QAccessibleInterface* childAt(int x, int y) const override { return child_at(roots(), x, y); }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(QCoreApplication::instance());
    }
    QAccessibleInterface* child(int index) const override {
        const auto r = roots();
        return index >= 0 && static_cast<std::size_t>(index) < r.size() ? node_interface(r[index])
                                                                        : nullptr;
    }
    int childCount() const override { return static_cast<int>(roots().size()); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return index_in(roots(), child);
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && window_ ? window_->title() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return window_ ? window_->frameGeometry() : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Window; }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return nullptr;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!window_) return s;
        s.active = window_->isActive();
        s.invisible = !window_->isVisible();
        return s;
    }
    QAccessibleInterface* focusChild() const override {
        const auto tree = this->tree();
        for (std::size_t i = 0; i < tree->nodes().size(); ++i) {
            if (tree->nodes()[i].focused) return node_interface(i);
        }
        return nullptr;
    }

    std::shared_ptr<const AccessibilityTree> tree() const {
        static const auto empty = std::make_shared<const AccessibilityTree>();
        if (!window_) return empty;
        auto tree = source_->accessibility_tree();
        return tree ? tree : empty;
    }

    // The interface of the node at `index`. Assistive technology keeps the set of interfaces an
    // object offers, so a node at that index that gains or loses its value gets a new one.
    QAccessibleInterface* node_interface(std::size_t index) const {
        const auto tree = this->tree();
        const bool valued =
            index < tree->nodes().size() && tree->nodes()[index].props.value.has_value();
        if (index >= ids_.size()) {
            ids_.resize(index + 1, 0);
            valued_.resize(index + 1, false);
        }
        if (ids_[index] != 0 && valued_[index] != valued) {
            QAccessible::deleteAccessibleInterface(ids_[index]);
            ids_[index] = 0;
        }
        if (ids_[index] == 0) {
            ids_[index] = QAccessible::registerAccessibleInterface(new NodeAccessible(this, index));
            valued_[index] = valued;
        }
        return QAccessible::accessibleInterface(ids_[index]);
    }

    QAccessibleInterface* child_at(const std::vector<std::size_t>& children, int x, int y) const {
        // The last painted is in front.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            QAccessibleInterface* c = node_interface(*it);
            if (c->rect().contains(x, y)) return c;
        }
        return nullptr;
    }

    int index_in(const std::vector<std::size_t>& children,
                 const QAccessibleInterface* child) const {
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (node_interface(children[i]) == child) return static_cast<int>(i);
        }
        return -1;
    }

    QPoint to_global(QPoint p) const { return window_ ? window_->mapToGlobal(p) : p; }

    // Tells assistive technology about a move of the focus to another node.
    void announce_focus() {
        const auto tree = this->tree();
        std::optional<std::size_t> focused;
        for (std::size_t i = 0; i < tree->nodes().size(); ++i) {
            if (tree->nodes()[i].focused) focused = i;
        }
        if (focused == last_focus_) return;
        last_focus_ = focused;
        if (!focused) return;
        QAccessibleEvent event(node_interface(*focused), QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }

    // Tells assistive technology about alerts the frame shows that the one before did not: the
    // Alert event, and ObjectShow, which the AT-SPI bridge sends as "showing", on which screen
    // readers speak an alert.
    void announce_alerts() {
        const auto tree = this->tree();
        for (std::size_t i : tree->new_alerts(announced_.get())) {
            for (QAccessible::Event type : {QAccessible::Alert, QAccessible::ObjectShow}) {
                QAccessibleEvent event(node_interface(i), type);
                QAccessible::updateAccessibility(&event);
            }
        }
        announced_ = tree;
    }

  private:
    std::vector<std::size_t> roots() const { return tree()->roots(); }
    std::shared_ptr<const AccessibilityTree> text_tree() const override { return tree(); }
    const std::vector<AccessibleText>* texts_in(const AccessibilityTree& tree) const override {
        return &tree.window_texts();
    }
    QPoint window_to_global(QPoint p) const override { return to_global(p); }

    QPointer<QWindow> window_;
    const AccessibleTreeSource* source_;
    mutable std::vector<QAccessible::Id> ids_;
    mutable std::vector<bool> valued_;  // whether the node had a value when its interface was made
    std::optional<std::size_t> last_focus_;
    std::shared_ptr<const AccessibilityTree> announced_;  // the tree whose alerts were told
};

const AccessibilityNode* NodeAccessible::node() const {
    const auto tree = root_->tree();
    // The tree outlives this call: the window keeps it until its next frame.
    return index_ < tree->nodes().size() ? &tree->nodes()[index_] : nullptr;
}

std::shared_ptr<const AccessibilityTree> NodeAccessible::text_tree() const { return root_->tree(); }

QPoint NodeAccessible::window_to_global(QPoint p) const { return root_->to_global(p); }

bool NodeAccessible::isValid() const {
    return root_->isValid() && node() != nullptr;
}

QWindow* NodeAccessible::window() const {
    return root_->window();
}

QAccessibleInterface* NodeAccessible::childAt(int x, int y) const {
    const AccessibilityNode* n = node();
    return n ? root_->child_at(n->children, x, y) : nullptr;
}

QAccessibleInterface* NodeAccessible::parent() const {
    const AccessibilityNode* n = node();
    if (!n || !n->parent) return const_cast<WindowAccessible*>(root_);
    return root_->node_interface(*n->parent);
}

QAccessibleInterface* NodeAccessible::child(int index) const {
    const AccessibilityNode* n = node();
    if (!n || index < 0 || static_cast<std::size_t>(index) >= n->children.size()) return nullptr;
    return root_->node_interface(n->children[index]);
}

int NodeAccessible::childCount() const {
    const AccessibilityNode* n = node();
    return n ? static_cast<int>(n->children.size()) : 0;
}

int NodeAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const AccessibilityNode* n = node();
    return n ? root_->index_in(n->children, child) : -1;
}

QString NodeAccessible::text(QAccessible::Text t) const {
    const AccessibilityNode* n = node();
    if (!n) return {};
    switch (t) {
        case QAccessible::Name:
            return qt_text(n->props.label);
        case QAccessible::Description:
            return qt_text(n->props.description);
        case QAccessible::Value:
            if (!n->props.value_text.empty()) return qt_text(n->props.value_text);
            return n->props.value ? QString::number(*n->props.value) : QString();
        default:
            return {};
    }
}

QRect NodeAccessible::rect() const {
    const AccessibilityNode* n = node();
    if (!n) return {};
    const Bounds& b = n->bounds;
    const QRect local(static_cast<int>(b.left()), static_cast<int>(b.top()),
                      static_cast<int>(b.size.width), static_cast<int>(b.size.height));
    return QRect(root_->to_global(local.topLeft()), local.size());
}

QAccessible::Role NodeAccessible::role() const {
    const AccessibilityNode* n = node();
    return n ? qt_role(n->props.role) : QAccessible::NoRole;
}

QAccessible::State NodeAccessible::state() const {
    QAccessible::State s;
    const AccessibilityNode* n = node();
    if (!n) {
        s.invalid = true;
        return s;
    }
    const AccessibilityProps& p = n->props;
    s.focusable = n->focus.has_value();
    s.focused = n->focused;
    // Qt's AT-SPI bridge gives "enabled" and "sensitive" to every node that is not disabled.
    s.disabled = p.disabled;
    if (p.selected) {
        s.selectable = true;
        s.selected = *p.selected;
    }
    if (p.checked) {
        s.checkable = true;
        s.checked = *p.checked;
    }
    if (p.expanded) {
        s.expandable = true;
        s.expanded = *p.expanded;
        s.collapsed = !*p.expanded;
    }
    return s;
}

QAccessibleInterface* factory(const QString&, QObject* object) {
    auto* source = dynamic_cast<AccessibleTreeSource*>(object);
    auto* window = qobject_cast<QWindow*>(object);
    if (!source || !window) return nullptr;
    return new WindowAccessible(window, source);
}

}  // namespace

void install_accessible_factory() {
    // Qt keeps one copy of each factory and forgets them all when its application ends.
    QAccessible::installFactory(factory);
}

void notify_accessible_tree_changed(QWindow* window) {
    if (!QAccessible::isActive()) return;
    QAccessibleEvent event(window, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
    if (auto* root =
            dynamic_cast<WindowAccessible*>(QAccessible::queryAccessibleInterface(window))) {
        root->announce_focus();
        root->announce_alerts();
    }
}

}  // namespace platform::ui
