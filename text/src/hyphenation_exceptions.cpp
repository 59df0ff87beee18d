#include "text/hyphenation_exceptions.hpp"

namespace text {

void hash_append(KeyedHasher& hasher, const HyphenationKey& key) {
    hash_append(hasher, key.language);
    hash_append(hasher, key.word);
}

const HyphenationExceptions& hyphenation_exceptions() {
    static const HyphenationExceptions exceptions;
    return exceptions;
}

}  // namespace text
