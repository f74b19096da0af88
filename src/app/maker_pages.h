#pragma once
// The maker's pages on the web: help when the help file is missing from the program folder,
// and the home page of the "Справка" menu.

namespace quillmar::app {

inline constexpr const char* kHelpPageAddress = "https://quillmar.example/help/";
inline constexpr const char* kHomePageAddress = "https://quillmar.example/";

}  // namespace quillmar::app
