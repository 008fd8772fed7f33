/*
 * Holds the pseudo-language's texts as a constant table with as many entries as TextId, since
 * look-ups index it unchecked.
 */
#include "texts/pseudo/pseudo_catalogue.h"

namespace lumiroka {
namespace {

// clang-format off
constexpr CatalogueEntry kPseudo[] = {
#include "texts/catalogue_pseudo.inc"
};
// clang-format on
static_assert(std::size(kPseudo) == kTextCount);

// The span in `entries` only views kPseudo, so that table must outlive it.
constexpr Catalogue kPseudoCatalogue{
    .language = Language::Pseudo, .code = "pseudo", .source = "po/en.po", .entries = kPseudo};

}  // namespace

const Catalogue& PseudoCatalogue() { return kPseudoCatalogue; }

}  // namespace lumiroka
