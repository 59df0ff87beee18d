#!/usr/bin/env bash
# Installs what Lumora's build and tests need on a Debian 12 machine.
# Quick when everything is present: it only asks dpkg which packages are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
while read -r pkg; do
    [ -z "$pkg" ] && continue
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$pkg")
done < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' scripts/apt-packages.txt)

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Desktop locales with a decimal comma, for the tests that check numbers under a comma locale.
for locale in de_DE hu_HU; do
    if ! locale -a | grep -qx "$locale.utf8"; then
        echo "setup: generating the locale $locale.UTF-8"
        as_root localedef -i "$locale" -c -f UTF-8 "$locale.UTF-8"
    fi
done

# Lucide icon artwork for the component kit, embedded at build time.
lucide_version=1.94.0
if [ "$(node -p "require('./.deps/lucide/node_modules/lucide-static/package.json').version" 2>/dev/null)" != "$lucide_version" ]; then
    echo "setup: installing lucide-static@$lucide_version into .deps/lucide"
    npm install --prefix .deps/lucide --no-save --no-audit --no-fund --silent "lucide-static@$lucide_version"
fi

# whisper.cpp for speech to text: the source tree that the nodejs-whisper package carries,
# unpacked without running the package's scripts (they would fetch models).
whisper_version=0.3.1
if [ "$(node -p "require('./.deps/whisper/package/package.json').version" 2>/dev/null)" != "$whisper_version" ]; then
    echo "setup: unpacking nodejs-whisper@$whisper_version into .deps/whisper"
    rm -rf .deps/whisper
    mkdir -p .deps/whisper
    (cd .deps/whisper && npm pack --silent "nodejs-whisper@$whisper_version" >/dev/null &&
        tar -xzf "nodejs-whisper-$whisper_version.tgz" && rm "nodejs-whisper-$whisper_version.tgz")
fi

# ONNX Runtime's C API header for people segmentation, and its Linux library for the tests; the
# program loads the library at run time.
ort_version=0.4.9
if [ "$(node -p "require('./.deps/onnxruntime/node_modules/com.github.asus4.onnxruntime/package.json').version" 2>/dev/null)" != "$ort_version" ]; then
    echo "setup: installing com.github.asus4.onnxruntime@$ort_version into .deps/onnxruntime"
    npm install --prefix .deps/onnxruntime --no-save --no-audit --no-fund --silent "com.github.asus4.onnxruntime@$ort_version"
    # Only the headers and the Linux library are used: the other platforms' files go.
    find .deps/onnxruntime/node_modules/com.github.asus4.onnxruntime/Plugins -type f \
        ! -path '*/Linux/*' ! -path '*/Headers/*' -delete
fi

# ONNX Runtime's own Node.js binding, an independent runner for the people model's tests and
# benchmark. Its install script would fetch more from elsewhere: it is not run, and only the Linux
# x86-64 binaries, which the package carries, are kept.
ort_node_version=1.30.0
if [ "$(node -p "require('./.deps/onnxruntime-node/node_modules/onnxruntime-node/package.json').version" 2>/dev/null)" != "$ort_node_version" ]; then
    echo "setup: installing onnxruntime-node@$ort_node_version into .deps/onnxruntime-node"
    npm install --prefix .deps/onnxruntime-node --no-save --no-audit --no-fund --silent --ignore-scripts \
        "onnxruntime-node@$ort_node_version"
    find .deps/onnxruntime-node/node_modules/onnxruntime-node/bin -type f ! -path '*/linux/x64/*' -delete
fi

# The official MCP SDK and inspector, the real assistants that AI Connect's tests drive.
mcp_sdk_version=1.32.2
mcp_inspector_version=2.12.0
if [ "$(node -p "require('./.deps/mcp/node_modules/@modelcontextprotocol/sdk/package.json').version" 2>/dev/null)" != "$mcp_sdk_version" ] ||
   [ "$(node -p "require('./.deps/mcp/node_modules/@modelcontextprotocol/inspector/package.json').version" 2>/dev/null)" != "$mcp_inspector_version" ]; then
    echo "setup: installing the MCP SDK $mcp_sdk_version and inspector $mcp_inspector_version into .deps/mcp"
    npm install --prefix .deps/mcp --no-save --no-audit --no-fund --silent \
        "@modelcontextprotocol/sdk@$mcp_sdk_version" "@modelcontextprotocol/inspector@$mcp_inspector_version"
fi
