// Any bytes through the profile parser. What parses must also survive a
// round trip through the writer unchanged.
#include "profile_format.h"

#include <cstdlib>

namespace {

// Order counts as well as content. Sizes are compared before the loops, which keeps the indices
// valid for both sides.
bool Same(const PmProfile::Contents& a, const PmProfile::Contents& b) {
    if (a.applications.size() != b.applications.size())
        return false;
    for (std::size_t i = 0; i < a.applications.size(); ++i) {
        const PmProfile::Application& x = a.applications[i];
        const PmProfile::Application& y = b.applications[i];
        if (x.name != y.name || x.keys.size() != y.keys.size())
            return false;
        for (std::size_t k = 0; k < x.keys.size(); ++k) {
            if (x.keys[k].name != y.keys[k].name || x.keys[k].value != y.keys[k].value)
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    PmProfile::Contents contents;
    // Input the parser refuses is an ordinary result, not a finding.
    if (!PmProfile::Parse(data, size, contents))
        return 0;
    std::vector<uint8_t> written = PmProfile::Serialize(contents);
    PmProfile::Contents again;
    // Bytes the parser rejects after the writer made them count the same as changed contents;
    // aborting is how the fuzzer learns of either.
    if (!PmProfile::Parse(written.data(), written.size(), again) || !Same(contents, again))
        std::abort();
    return 0;
}
