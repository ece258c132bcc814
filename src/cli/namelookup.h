#pragma once

#include <QModelIndex>
#include <QString>

class HierarchyModel;

// Finds a folder or record by the name typed on the command line: by its exact bytes first, then
// by the name as the program shows it, which reaches names stored in Windows-1252.
namespace NameLookup {

QModelIndex folder(const HierarchyModel& model, const QString& name);
QModelIndex record(const HierarchyModel& model, const QModelIndex& folder, const QString& name);

} // namespace NameLookup
