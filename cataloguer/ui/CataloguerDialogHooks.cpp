/*
 * Holds one process-wide hook set in a function-local static. SetCataloguerDialogHooks swaps the
 * whole set and hands back the previous one, and CataloguerDialogs reads it by reference.
 */
#include "cataloguer/ui/CataloguerDialogHooks.h"

#include <utility>

namespace {
CataloguerDialogHooks& Hooks() {
    static CataloguerDialogHooks hooks;
    return hooks;
}
}  // namespace

CataloguerDialogHooks SetCataloguerDialogHooks(CataloguerDialogHooks hooks) {
    CataloguerDialogHooks old = std::move(Hooks());
    Hooks() = std::move(hooks);
    return old;
}

const CataloguerDialogHooks& CataloguerDialogs() { return Hooks(); }
