#pragma once

// The program's maker, as the About box, the help pages and the tips name it.
namespace Maker {

constexpr const char* WebSiteHost = "www.tarnwick.example";
constexpr const char* WebSiteAddress = "https://www.tarnwick.example/quillory/";
constexpr const char* ContactAddress = "quillory@tarnwick.example";

} // namespace Maker
