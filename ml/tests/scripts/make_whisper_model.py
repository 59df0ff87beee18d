"""Writes a whisper model with random weights in the ggml format whisper.cpp loads.

make_whisper_model.py OUT SHAPE [SEED]; SHAPE is tiny (4 layers of 4 heads, width 32),
base-gen (6 layers of 8 heads, width 64: the base model's layer and head counts) or base
(the base model's full shape, width 512).
"""

import struct
import sys

import numpy as np

SHAPES = {
    "tiny": dict(state=32, heads=4, layers=4),
    "base-gen": dict(state=64, heads=8, layers=6),
    "base": dict(state=512, heads=8, layers=6),
}

N_VOCAB = 51865  # multilingual
N_TEXT_TOKENS = 50257  # ordinary tokens written to the file; the loader names the special ones
N_AUDIO_CTX = 1500
N_TEXT_CTX = 448
N_MELS = 80
N_FFT = 201
FTYPE_F16 = 1

WORDS = ("the a to of and in is it you that he was for on are with as I his they be at one have "
         "this from or had by not word but what some we can out other were all there when up use "
         "your how said an each she which do their time if will way about many then them write "
         "would like so these her long make thing see him two has look more day could go come did "
         "number sound no most people my over know water than call first who may down side been "
         "now find any new work part take get place made live where after back little only round "
         "man year came show every good me give our under name very through just form sentence "
         "great think say help low line differ turn cause much mean before move right boy old too "
         "same tell does set three want air well also play small end put home read hand port large "
         "spell add even land here must big high such follow act why ask men change went light "
         "kind off need house picture try us again animal point mother world near build self earth "
         "father café naïve façade Ärger über größe").split()
PUNCTUATION = list(".,!?;:'\"-()") + ["n't", "'s", "'re", "..."]


# Tokens the decoder looks up by text.
FIXED_TOKENS = [" ", " -", " '"]


def vocabulary(rng):
    tokens = [t.encode() for t in FIXED_TOKENS]
    for i in range(N_TEXT_TOKENS - len(tokens)):
        r = rng.random()
        if r < 0.08:
            text = PUNCTUATION[rng.integers(len(PUNCTUATION))]
        elif r < 0.7:
            text = " " + WORDS[rng.integers(len(WORDS))]
        else:
            text = WORDS[rng.integers(len(WORDS))]
        tokens.append(text.encode("utf-8"))
    return tokens


def tensors(shape, rng):
    """(name, array, stored as f16) in the loader's order; arrays in numpy order."""
    s, layers = shape["state"], shape["layers"]
    scale = 1.0 / np.sqrt(s)

    def w(*dims):
        return (rng.standard_normal(dims) * scale).astype(np.float32)

    def ones(n):
        return np.ones(n, np.float32)

    def zeros(*dims):
        return (rng.standard_normal(dims) * 0.01).astype(np.float32)

    out = [
        ("encoder.positional_embedding", w(N_AUDIO_CTX, s), False),
        ("encoder.conv1.weight", w(s, N_MELS, 3), True),
        ("encoder.conv1.bias", zeros(s, 1), False),
        ("encoder.conv2.weight", w(s, s, 3), True),
        ("encoder.conv2.bias", zeros(s, 1), False),
        ("encoder.ln_post.weight", ones(s), False),
        ("encoder.ln_post.bias", zeros(s), False),
    ]
    for i in range(layers):
        p = f"encoder.blocks.{i}."
        out += [
            (p + "mlp_ln.weight", ones(s), False),
            (p + "mlp_ln.bias", zeros(s), False),
            (p + "mlp.0.weight", w(4 * s, s), True),
            (p + "mlp.0.bias", zeros(4 * s), False),
            (p + "mlp.2.weight", w(s, 4 * s), True),
            (p + "mlp.2.bias", zeros(s), False),
            (p + "attn_ln.weight", ones(s), False),
            (p + "attn_ln.bias", zeros(s), False),
            (p + "attn.query.weight", w(s, s), True),
            (p + "attn.query.bias", zeros(s), False),
            (p + "attn.key.weight", w(s, s), True),
            (p + "attn.value.weight", w(s, s), True),
            (p + "attn.value.bias", zeros(s), False),
            (p + "attn.out.weight", w(s, s), True),
            (p + "attn.out.bias", zeros(s), False),
        ]
    out += [
        ("decoder.positional_embedding", w(N_TEXT_CTX, s), False),
        ("decoder.token_embedding.weight", w(N_VOCAB, s), True),
        ("decoder.ln.weight", ones(s), False),
        ("decoder.ln.bias", zeros(s), False),
    ]
    for i in range(layers):
        p = f"decoder.blocks.{i}."
        for kind in ("attn", "cross_attn"):
            out += [
                (p + kind + "_ln.weight", ones(s), False),
                (p + kind + "_ln.bias", zeros(s), False),
                (p + kind + ".query.weight", w(s, s), True),
                (p + kind + ".query.bias", zeros(s), False),
                (p + kind + ".key.weight", w(s, s), True),
                (p + kind + ".value.weight", w(s, s), True),
                (p + kind + ".value.bias", zeros(s), False),
                (p + kind + ".out.weight", w(s, s), True),
                (p + kind + ".out.bias", zeros(s), False),
            ]
        out += [
            (p + "mlp_ln.weight", ones(s), False),
            (p + "mlp_ln.bias", zeros(s), False),
            (p + "mlp.0.weight", w(4 * s, s), True),
            (p + "mlp.0.bias", zeros(4 * s), False),
            (p + "mlp.2.weight", w(s, 4 * s), True),
            (p + "mlp.2.bias", zeros(s), False),
        ]
    return out


def mel_filters():
    """Triangular filters over the 201 bins of a 400-point transform."""
    filters = np.zeros((N_MELS, N_FFT), np.float32)
    edges = np.linspace(0, N_FFT - 1, N_MELS + 2)
    bins = np.arange(N_FFT)
    for m in range(N_MELS):
        lo, mid, hi = edges[m], edges[m + 1], edges[m + 2]
        up = (bins - lo) / (mid - lo)
        down = (hi - bins) / (hi - mid)
        filters[m] = np.maximum(0, np.minimum(up, down)) * 0.02
    return filters


def main():
    out_path, shape_name = sys.argv[1], sys.argv[2]
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    shape = SHAPES[shape_name]
    rng = np.random.default_rng(seed)
    s, heads, layers = shape["state"], shape["heads"], shape["layers"]
    with open(out_path, "wb") as f:
        f.write(struct.pack("<I", 0x67676D6C))
        f.write(struct.pack("<11i", N_VOCAB, N_AUDIO_CTX, s, heads, layers, N_TEXT_CTX, s, heads,
                            layers, N_MELS, FTYPE_F16))
        f.write(struct.pack("<ii", N_MELS, N_FFT))
        f.write(mel_filters().tobytes())
        tokens = vocabulary(rng)
        f.write(struct.pack("<i", len(tokens)))
        for token in tokens:
            f.write(struct.pack("<I", len(token)))
            f.write(token)
        for name, array, half in tensors(shape, rng):
            data = array.astype(np.float16) if half else array
            dims = list(reversed(array.shape))
            encoded = name.encode()
            f.write(struct.pack("<iii", len(dims), len(encoded), 1 if half else 0))
            f.write(struct.pack(f"<{len(dims)}i", *dims))
            f.write(encoded)
            f.write(data.tobytes())


if __name__ == "__main__":
    main()
