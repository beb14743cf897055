/*
 * Finds an asset by its path in a table and unpacks it with Brotli; an unknown path and damaged
 * data both give nothing.
 */
#include <brotli/decode.h>

#include <algorithm>

#include "platform/manifest.h"

namespace vindra::platform {

const EmbeddedAsset* EmbeddedAssetTable::find(std::string_view path) const {
  // The binary search needs entries_ sorted by path in string_view order; an entry out of place
  // could be missed.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), path,
                             [](const EmbeddedAsset& entry, std::string_view p) { return entry.path < p; });
  if (it == entries_.end() || it->path != path) return nullptr;
  return &*it;
}

std::optional<std::string> EmbeddedAssetTable::lookup(std::string_view path) const {
  const EmbeddedAsset* asset = find(path);
  if (!asset) return std::nullopt;
  std::string plain(asset->plain_size, '\0');
  // Brotli reads this as the room available and overwrites it with the bytes produced.
  std::size_t decoded = plain.size();
  // The recorded size must match exactly: a short or long stream means damaged data.
  if (BrotliDecoderDecompress(asset->compressed_size, asset->compressed, &decoded,
                              reinterpret_cast<std::uint8_t*>(plain.data())) != BROTLI_DECODER_RESULT_SUCCESS ||
      decoded != asset->plain_size)
    return std::nullopt;
  return plain;
}

}  // namespace vindra::platform
