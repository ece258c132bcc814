#pragma once

class CImageStrip;

// The toolbar's pictures, 16 x 15 pixels each, in the order of the buttons.
namespace ToolbarImages {

enum Picture { New, Open, Save, AddFolder, AddRecord, Lock, Find, FindNext, Count };

// Built on first use; needs a running QGuiApplication.
const CImageStrip& strip();

} // namespace ToolbarImages
