#!/usr/bin/python3
"""Draws the images of the skin (skin/*.png).

The images are committed; run this again after changing it:
    scripts/draw-skin-images.py
Shapes are drawn four times larger and scaled down, which smooths their
edges. Needs Pillow (python3-pil).
"""
import os

from PIL import Image, ImageDraw

SCALE = 4
SKIN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "skin")

BLUE = (0, 120, 212)
BLUE_HOT = (16, 132, 224)
BLUE_PUSHED = (0, 94, 170)
GREY_TEXT = (96, 96, 96)
BORDER = (200, 204, 210)
RED = (209, 52, 56)
AMBER = (234, 162, 0)
GREEN = (16, 124, 16)
TEAL = (0, 120, 212)


def canvas(width, height):
    return Image.new("RGBA", (width * SCALE, height * SCALE), (0, 0, 0, 0))


def finish(image, name, size=None):
    width, height = size or (image.size[0] // SCALE, image.size[1] // SCALE)
    image.resize((width, height), Image.LANCZOS).save(os.path.join(SKIN, name), optimize=True)


def s(*values):
    return [value * SCALE for value in values]


def rounded_button(name, fill, outline=None, size=(32, 32), radius=5):
    image = canvas(*size)
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle(s(0, 0, size[0] - 1, size[1] - 1), radius=radius * SCALE, fill=fill,
                           outline=outline, width=SCALE if outline else 0)
    finish(image, name)


def circle_icon(name, color, glyph):
    size = 40
    image = canvas(size, size)
    draw = ImageDraw.Draw(image)
    draw.ellipse(s(1, 1, size - 2, size - 2), fill=color)
    white = (255, 255, 255)
    w = 3 * SCALE
    if glyph == "cross":
        draw.line(s(13, 13, 26, 26), fill=white, width=w)
        draw.line(s(26, 13, 13, 26), fill=white, width=w)
    elif glyph == "info":
        draw.ellipse(s(18, 9, 22, 13), fill=white)
        draw.rounded_rectangle(s(18, 16, 22, 30), radius=SCALE, fill=white)
    elif glyph == "question":
        draw.arc(s(13, 8, 27, 21), start=180, end=60, fill=white, width=w)
        draw.line(s(23, 19, 20, 22, 20, 25), fill=white, width=w, joint="curve")
        draw.ellipse(s(18, 28, 22, 32), fill=white)
    elif glyph == "check":
        draw.line(s(11, 20, 17, 26, 29, 13), fill=white, width=w, joint="curve")
    finish(image, name, (32, 32))


def warning_icon(name):
    size = 40
    image = canvas(size, size)
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle(s(1, 1, size - 2, size - 2), radius=0, fill=None)
    draw.polygon(s(20, 2, 38, 36, 2, 36), fill=AMBER)
    white = (255, 255, 255)
    draw.rounded_rectangle(s(18, 12, 22, 26), radius=SCALE, fill=white)
    draw.ellipse(s(18, 28, 22, 32), fill=white)
    finish(image, name, (32, 32))


def caption_close(name, background, cross):
    size = 32
    image = canvas(size, size)
    draw = ImageDraw.Draw(image)
    if background:
        draw.rounded_rectangle(s(0, 0, size - 1, size - 1), radius=4 * SCALE, fill=background)
    draw.line(s(11, 11, 21, 21), fill=cross, width=int(1.6 * SCALE))
    draw.line(s(21, 11, 11, 21), fill=cross, width=int(1.6 * SCALE))
    finish(image, name)


def check_box(name, state):
    size = 16
    image = canvas(size, size)
    draw = ImageDraw.Draw(image)
    if state == "off":
        draw.rounded_rectangle(s(1, 1, 15, 15), radius=3 * SCALE, fill=(255, 255, 255), outline=(138, 138, 138),
                               width=SCALE)
    else:
        draw.rounded_rectangle(s(1, 1, 15, 15), radius=3 * SCALE, fill=BLUE)
        white = (255, 255, 255)
        if state == "on":
            draw.line(s(4, 8, 7, 11, 12, 5), fill=white, width=int(1.8 * SCALE), joint="curve")
        else:
            draw.line(s(4, 8, 12, 8), fill=white, width=int(1.8 * SCALE))
    finish(image, name)


def radio(name, selected):
    size = 16
    image = canvas(size, size)
    draw = ImageDraw.Draw(image)
    if selected:
        draw.ellipse(s(1, 1, 15, 15), fill=BLUE)
        draw.ellipse(s(5, 5, 11, 11), fill=(255, 255, 255))
    else:
        draw.ellipse(s(1, 1, 15, 15), fill=(255, 255, 255), outline=(138, 138, 138), width=SCALE)
    finish(image, name)


def progress(name, fill):
    image = canvas(24, 10)
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle(s(0, 0, 23, 9), radius=5 * SCALE, fill=fill)
    finish(image, name)


def expand_flag(name):
    # Two frames side by side: collapsed, expanded.
    image = canvas(32, 16)
    draw = ImageDraw.Draw(image)
    draw.polygon(s(6, 4, 11, 8, 6, 12), fill=GREY_TEXT)
    draw.polygon(s(20, 6, 28, 6, 24, 11), fill=GREY_TEXT)
    finish(image, name)


def point(name):
    image = canvas(16, 16)
    draw = ImageDraw.Draw(image)
    draw.ellipse(s(5, 5, 11, 11), fill=BLUE)
    finish(image, name)


def logo(name):
    image = canvas(24, 24)
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle(s(1, 1, 22, 22), radius=6 * SCALE, fill=BLUE)
    white = (255, 255, 255)
    # A disk with an arrow back out of it: files coming back.
    draw.ellipse(s(5, 5, 18, 18), outline=white, width=2 * SCALE)
    draw.ellipse(s(10, 10, 13, 13), fill=white)
    finish(image, name)


def main():
    rounded_button("button_normal.png", BLUE)
    rounded_button("button_hot.png", BLUE_HOT)
    rounded_button("button_pushed.png", BLUE_PUSHED)
    rounded_button("button_disabled.png", (204, 204, 204))
    rounded_button("button2_normal.png", (255, 255, 255), BORDER)
    rounded_button("button2_hot.png", (243, 246, 250), (170, 178, 190))
    rounded_button("button2_pushed.png", (228, 233, 240), (150, 160, 175))
    rounded_button("button2_disabled.png", (245, 245, 245), (220, 220, 220))
    circle_icon("icon_error.png", RED, "cross")
    circle_icon("icon_information.png", TEAL, "info")
    circle_icon("icon_question.png", TEAL, "question")
    circle_icon("icon_confirm.png", GREEN, "check")
    warning_icon("icon_warning.png")
    caption_close("close_normal.png", None, (90, 90, 90))
    caption_close("close_hot.png", (232, 17, 35), (255, 255, 255))
    caption_close("close_pushed.png", (241, 112, 122), (255, 255, 255))
    check_box("check_off.png", "off")
    check_box("check_on.png", "on")
    check_box("check_partial.png", "partial")
    radio("radio_off.png", False)
    radio("radio_on.png", True)
    progress("progress_bg.png", (226, 230, 236))
    progress("progress_fg.png", BLUE)
    expand_flag("expand_flag.png")
    point("point.png")
    logo("logo.png")


if __name__ == "__main__":
    main()
