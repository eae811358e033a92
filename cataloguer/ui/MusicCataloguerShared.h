#pragma once
// What the Music Cataloguer window's source files share and nothing else
// sees: the longest output name the window allows and the line end of the
// pages and of its messages.  The window is one class in three files: its
// controls, layout, keys and settings (MusicCataloguer.cpp), the page viewer
// and Preview (MusicCataloguerViewer.cpp), and the Build and Save jobs
// (MusicCataloguerJobs.cpp).

#include <QString>

namespace MusicCataloguerShared {

// The longest output name: room for " 001." and the extension.
constexpr int kNameRoom = 252;

const QString kCRLF = QStringLiteral("\r\n");

}  // namespace MusicCataloguerShared
