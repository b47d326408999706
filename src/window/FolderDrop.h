#pragma once

#include <QString>
#include <optional>

class QLineEdit;
class QMimeData;

namespace vistrelle {

// The local folder that a drop of `data` names: a dropped folder itself, a dropped file's
// folder (several files when they share one), as a path without a closing separator.
// Nothing for anything else: text, addresses that are not local, paths that are not there,
// files from different folders.
std::optional<QString> DroppedFolder(const QMimeData& data);

// Lets `field` take a folder dropped onto it in place of its whole text, and refuses every
// other drop (the field's own drop would splice a "file://" address into its text).
void TakeFolderDrops(QLineEdit* field);

} // namespace vistrelle
