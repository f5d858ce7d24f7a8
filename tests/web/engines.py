"""The three browser engines the page is tested in, each driven through its
own automation protocol behind the same small interface:

    browser = engines.start(name, width, height)   # a viewport of that size
    browser.engine                  # its name, as given to start()
    browser.navigate(url)           # returns without waiting for the page
    browser.evaluate(source)        # the value of the last statement, as JSON data
    browser.screenshot([x, y, width, height])   # the viewport, or a part of it,
                                    # as an RGB Pillow image, one pixel a CSS pixel
    browser.move(x, y), browser.click(x, y)     # a real mouse, in page coordinates
    browser.press(key, shift=False) # "Enter", "Home", "End", "ArrowDown", ...
    browser.type_text(text)
    browser.messages()              # the console's texts so far
    browser.console_script          # None, or HTML that a page must carry first
                                    # for messages() to see its console
    browser.close()

Chromium runs headless through its DevTools protocol, Firefox ESR headless
through its built-in WebDriver BiDi, WebKitGTK through WebKitWebDriver on the
X display of $DISPLAY.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

NAMES = ("chromium", "firefox", "webkit")


def start(name, width=1280, height=1024):
    if name == "chromium":
        import devtools
        browser = devtools.Browser(width, height)
        # Headless Chromium keeps room for toolbars it does not draw: the
        # page gets the whole size, as in the other two.
        browser.send("Emulation.setDeviceMetricsOverride", width=width, height=height,
                     deviceScaleFactor=1, mobile=False)
        return browser
    elif name == "firefox":
        import bidi as driver
    elif name == "webkit":
        import webdriver as driver
    else:
        raise ValueError(f"unknown engine {name!r}; known: {', '.join(NAMES)}")
    return driver.Browser(width, height)
