"""Makes war.html, one page that holds all: the page's own HTML, style and
script, emscripten's runtime inline where the page says {{{ SCRIPT }}}, and
the program's WebAssembly in base64 where it says {{{ WASM }}}, which the
page hands to the runtime as Module.wasmBinary.

usage: web_page.py PAGE RUNTIME_JS WASM OUTPUT"""

import base64
import pathlib
import sys


def main():
    page, runtime, wasm, output = (pathlib.Path(arg) for arg in sys.argv[1:])
    script = runtime.read_text(encoding="utf-8")
    # Inline, the runtime would end at the first "</script" that it held,
    # and "<!--" would change how the page's parser reads on.
    for bad in ("</script", "<!--"):
        if bad in script.lower():
            sys.exit(f"{runtime} holds {bad}, which an inline script may not")
    text = page.read_text(encoding="utf-8")
    for marker in ("{{{ SCRIPT }}}", "{{{ WASM }}}"):
        if text.count(marker) != 1:
            sys.exit(f"{page} should hold {marker} once")
    text = text.replace("{{{ WASM }}}", base64.b64encode(wasm.read_bytes()).decode("ascii"))
    text = text.replace("{{{ SCRIPT }}}", f"<script>\n{script.strip()}\n</script>")
    output.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
