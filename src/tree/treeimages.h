#pragma once

class ImageStrip;

// The tree's image list: 42 pictures of 16 x 16 pixels, numbered as the model's image roles
// number them. Only the pictures the tree shows are drawn; the others stay transparent.
namespace TreeImages {

constexpr int Count = 42;
constexpr int Size = 16;

// Built on first use; needs a running QGuiApplication.
const ImageStrip& strip();

} // namespace TreeImages
