#!/usr/bin/env python3
"""Writes the README as the page's guide: guide.html, with the pictures it
shows copied beside it.

    make_guide.py README.md OUTPUT_DIR VERSION
"""
import html
import os
import re
import shutil
import sys

import markdown


def main():
    readme, out_dir, version = sys.argv[1:4]
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    body = markdown.markdown(text, extensions=["tables", "fenced_code"])
    top = os.path.dirname(os.path.abspath(readme))
    for picture in sorted(set(re.findall(r'<img[^>]* src="([^"]+)"', body))):
        source = os.path.normpath(os.path.join(top, picture))
        if picture.startswith(("/", "..")) or not os.path.isfile(source):
            continue
        target = os.path.join(out_dir, picture)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(source, target)
    page = f"""<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>K2Pal {html.escape(version)}: the guide</title>
<style>
body {{ font: 15px/1.5 system-ui, sans-serif; max-width: 60em; margin: 0 auto; padding: 1em 2em; }}
table {{ border-collapse: collapse; }} td, th {{ border: 1px solid #bbb; padding: 3px 8px; vertical-align: top; }}
pre {{ background: #f3f3f3; padding: .6em; overflow-x: auto; }} img {{ max-width: 100%; }}
</style>
</head>
<body>
<p><a href="index.html">Back to K2Pal {html.escape(version)}</a></p>
{body}
</body>
</html>
"""
    with open(os.path.join(out_dir, "guide.html"), "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
