/*
 * Translates a writer's failure text by recognising its wording, since the writers hand back only
 * a string and no error code. The text is compared with what strerror and GifErrorString give for
 * known codes, then with the writers' own fixed phrases, and finally searched for a library's
 * name. The first match returns, so the exact comparisons have to stay ahead of the looser ones.
 */
#include "picture/write_reason.h"

#include <gif_lib.h>

#include <cerrno>
#include <cstring>

namespace lumiroka {

namespace {

// Several errors may share one text: EACCES and EPERM both give ReasonNoRights.
struct SystemReason {
    int error;
    TextId text;
};

// clang-format off
constexpr SystemReason kSystemReasons[] = {
    {ENOSPC,       TextId::ReasonNoSpace},
    {EFBIG,        TextId::ReasonTooLarge},
    {EACCES,       TextId::ReasonNoRights},
    {EPERM,        TextId::ReasonNoRights},
    {EROFS,        TextId::ReasonReadOnly},
    {ENOENT,       TextId::ReasonNoSuchFile},
    {ENOTDIR,      TextId::ReasonNotAFolder},
    {EISDIR,       TextId::ReasonIsAFolder},
    {EIO,          TextId::ReasonInputOutput},
    {EDQUOT,       TextId::ReasonQuota},
    {ENAMETOOLONG, TextId::ReasonNameTooLong},
    {ELOOP,        TextId::ReasonLinkLoop},
    {ENOMEM,       TextId::ReasonOutOfMemory},
    {EMFILE,       TextId::ReasonTooManyFiles},
    {ENFILE,       TextId::ReasonTooManyFiles},
    {EBUSY,        TextId::ReasonBusy},
    {ETXTBSY,      TextId::ReasonBusy},
    {ENXIO,        TextId::ReasonNoDevice},
    {ENODEV,       TextId::ReasonNoDevice},
};
// clang-format on

}  // namespace

std::string reasonIn(const Catalogue& texts, std::string_view reason) {
    // strerror follows the process's message locale, so a match needs the same locale as when the
    // reason was made.
    for (const SystemReason& r : kSystemReasons)
        if (reason == std::strerror(r.error)) return std::string(texts.text(r.text));
    // Any other system error by its name, which needs no translation.
    for (int e = 1; e < 134; ++e)
        if (reason == std::strerror(e))
            if (const char* name = strerrorname_np(e))
                return FillText(texts.text(TextId::ReasonOther), {{"name", name}});
    if (reason == "nothing was shown") return std::string(texts.text(TextId::ReasonNothingShown));
    if (reason == "out of memory") return std::string(texts.text(TextId::ReasonOutOfMemory));
    // The prefix has 12 characters and the suffix 4, hence the 16: "larger than 64 MiB" has 18,
    // which leaves the 2 of "64".
    if (reason.starts_with("larger than ") && reason.ends_with(" MiB"))
        return FillText(texts.text(TextId::ReasonLargerThan), {{"size", reason.substr(12, reason.size() - 16)}});
    // giflib's failures to write (its "disk full?" is a guess: a size limit
    // or a broken pipe say the same) and its running out of memory; the
    // rest as the library words them.
    for (const int code : {E_GIF_ERR_WRITE_FAILED, E_GIF_ERR_DISK_IS_FULL, E_GIF_ERR_CLOSE_FAILED})
        if (const char* text = GifErrorString(code); text && reason == text)
            return std::string(texts.text(TextId::ReasonWriteFailed));
    if (const char* text = GifErrorString(E_GIF_ERR_NOT_ENOUGH_MEM); text && reason == text)
        return std::string(texts.text(TextId::ReasonOutOfMemory));
    // This range also covers the write and memory codes handled above, so it must come after them
    // or they would get the general library text.
    for (int code = E_GIF_ERR_OPEN_FAILED; code <= E_GIF_ERR_NOT_WRITEABLE; ++code)
        if (const char* text = GifErrorString(code); text && reason == text)
            return FillText(texts.text(TextId::ReasonLibrary), {{"library", "GIF"}, {"detail", reason}});
    // The lower-case "png" catches a failed load, whose message has the file name "libpng" but not
    // "PNG".
    for (const std::string_view library : {"GIF", "WebP", "PNG"})
        if (reason.find(library) != std::string_view::npos || (library == "PNG" && reason.find("png") != reason.npos))
            return FillText(texts.text(TextId::ReasonLibrary), {{"library", library}, {"detail", reason}});
    return std::string(reason);
}

}  // namespace lumiroka
