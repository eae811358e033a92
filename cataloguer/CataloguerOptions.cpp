/*
 * Holds the two program-wide option records by reference: the accessors return the records that
 * SetCataloguerOptionsRecords last handed down.
 */
#include "cataloguer/CataloguerOptions.h"

#include "foundation/HandedDownRecord.h"

namespace {
HandedDownRecord<CataloguerHTMLOptions> g_html;
HandedDownRecord<CataloguerTextOptions> g_text;
}  // namespace

CataloguerHTMLOptions& MusicCataloguerHTMLOptions() { return g_html.get(); }
CataloguerTextOptions& MusicCataloguerTextOptions() { return g_text.get(); }

void SetCataloguerOptionsRecords(CataloguerHTMLOptions& html, CataloguerTextOptions& text) {
    g_html.set(html);
    g_text.set(text);
}
