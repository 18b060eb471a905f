// The picture gallery's archive "\GALLERY\GALLERY.DA;1": a table of contents in its first
// sector and the encoded pictures after it, read one entry at a time.
//
// A placeholder today: later issues replace this placeholder with the real format. It is ten
// sectors long, more than the one sector the archive needs at least.
#include "tools/test_disc/test_disc_local.hpp"

#include "tools/test_disc/test_disc.hpp"

namespace test_disc {
namespace {

constexpr PlaceholderFile gallery_archive{"\\GALLERY\\GALLERY.DA;1", 10 * sector_size};

}  // namespace

std::vector<std::string> gallery_paths() { return {std::string(gallery_archive.path)}; }

void add_gallery_archive(iso::Image& image) { add_placeholder(image, gallery_archive); }

}  // namespace test_disc
