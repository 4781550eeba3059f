#pragma once

#include <QHash>
#include <QString>

#include <functional>

class QWidget;

namespace lb {

class StudyContext;
class StudyFrame;

// From component name to the code that makes a fresh frame. Each feature folder registers its frames in
// its one registration function (listed in src/app/FrameList.cpp); a name nobody registered makes nothing.
class FrameRegistry {
public:
    using Factory = std::function<StudyFrame*(StudyContext& context, QWidget* parent)>;

    static FrameRegistry& instance();

    void add(const QString& componentName, Factory factory);
    // The one line a frame registers with: add<TWordFrame01>(u"WordFrame01").
    template <typename Frame> void add(const QString& componentName) {
        add(componentName, [](StudyContext& context, QWidget* parent) { return new Frame(context, parent); });
    }
    bool contains(const QString& componentName) const { return m_factories.contains(componentName); }
    StudyFrame* create(const QString& componentName, StudyContext& context, QWidget* parent) const;
    void clear() { m_factories.clear(); }

private:
    QHash<QString, Factory> m_factories;
};

} // namespace lb
