#include "update/UpdaterEngine.h"

#include "framework/System.h"

#include <QList>

#include <algorithm>

namespace UpdaterEngine {
namespace {

// One run of digits without its leading zeros, so that two runs compare as whole numbers of any
// size: the longer is the greater, and runs of equal length compare digit by digit. The empty
// run is 0.
using Component = QString;

QList<Component> componentsOf(const QString& version) {
    QList<Component> components;
    Component run;
    bool inRun = false;
    for (const QChar character : version) {
        framework::yieldToBackgroundTasks();
        if (character >= u'0' && character <= u'9') {
            inRun = true;
            if (!run.isEmpty() || character != u'0')
                run += character;
            continue;
        }
        if (inRun)
            components.append(run);
        run.clear();
        inRun = false;
    }
    if (inRun)
        components.append(run);
    return components;
}

int compareComponents(const Component& left, const Component& right) {
    if (left.size() != right.size())
        return left.size() < right.size() ? -1 : 1;
    return left.compare(right);
}

} // namespace

bool VersionIsNewer(const QString& known, const QString& candidate) {
    QList<Component> knownComponents = componentsOf(known);
    QList<Component> candidateComponents = componentsOf(candidate);
    const auto knownCount = knownComponents.size();
    const auto candidateCount = candidateComponents.size();
    const auto count = std::max(knownCount, candidateCount);
    knownComponents.resize(count);
    candidateComponents.resize(count);
    for (qsizetype position = 0; position < count; ++position) {
        framework::yieldToBackgroundTasks();
        const int order =
            compareComponents(knownComponents[position], candidateComponents[position]);
        if (order != 0)
            return order < 0;
    }
    return candidateCount > knownCount;
}

} // namespace UpdaterEngine
