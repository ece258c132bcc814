#pragma once

#include "document/recordkind.h"

class HierarchyModel;
class ImageStrip;
class QModelIndex;

// The tree's image list: 42 pictures of 16 x 16 pixels, numbered as TreePicture numbers them.
// Only the pictures the tree shows are drawn; the others stay transparent.
namespace TreeImages {

constexpr int Count = 42;
constexpr int Size = 16;

// Built on first use; needs a running QGuiApplication.
const ImageStrip& strip();

// The picture of an item: the root's and a folder's show whether the view has them open, a
// record's is its folder's kind's.
TreePicture pictureFor(const HierarchyModel& model, const QModelIndex& item, bool open);

} // namespace TreeImages
