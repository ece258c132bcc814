/*
 * Resolves command-line names to model indexes in two steps: the model's own findFolder or
 * findRecord with the name encoded by Texts::encode, and, when that finds nothing, a linear scan
 * comparing each child's label after Texts::decode.
 */
#include "cli/namelookup.h"

#include "document/hierarchymodel.h"
#include "document/texts.h"

namespace NameLookup {

namespace {

// Scans the direct children of parent in row order and returns the first whose decoded label
// equals name, or an invalid index when none does.
QModelIndex childNamed(const HierarchyModel& model, const QModelIndex& parent, const QString& name)
{
    for (int row = 0, rows = model.rowCount(parent); row < rows; ++row) {
        const QModelIndex child = model.index(row, 0, parent);
        if (Texts::decode(model.label(child)) == name)
            return child;
    }
    return {};
}

} // namespace

QModelIndex folder(const HierarchyModel& model, const QString& name)
{
    const QModelIndex found = model.findFolder(Texts::encode(name), true, true, 0);
    return found.isValid() ? found : childNamed(model, model.root(), name);
}

QModelIndex record(const HierarchyModel& model, const QModelIndex& folder, const QString& name)
{
    const QModelIndex found = model.findRecord(folder, Texts::encode(name), true, true, 0);
    return found.isValid() ? found : childNamed(model, folder, name);
}

} // namespace NameLookup
