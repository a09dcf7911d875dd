#!/usr/bin/python3
"""Draws the images of the skin (skin/*.png).

The images are committed; run this again after changing it:
    scripts/draw-skin-images.py
Shapes are drawn four times larger and scaled down, which smooths their
edges. Each image is written twice: name.png, and name@2x.png with twice
the pixels for screens at 200 %. Needs Pillow (python3-pil).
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
TEAL = (0, 120, 212)
# The message boxes show their icons at 32 x 32.
ICON_SIZE = (32, 32)


def canvas(width, height):
    return Image.new("RGBA", (width * SCALE, height * SCALE), (0, 0, 0, 0))


def finish(image, name, size=None):
    width, height = size or (image.size[0] // SCALE, image.size[1] // SCALE)
    stem, extension = os.path.splitext(name)
    for suffix, factor in (("", 1), ("@2x", 2)):
        image.resize((width * factor, height * factor), Image.LANCZOS).save(
            os.path.join(SKIN, stem + suffix + extension), optimize=True)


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
    finish(image, name, ICON_SIZE)


def warning_icon(name):
    size = 40
    image = canvas(size, size)
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle(s(1, 1, size - 2, size - 2), radius=0, fill=None)
    draw.polygon(s(20, 2, 38, 36, 2, 36), fill=AMBER)
    white = (255, 255, 255)
    draw.rounded_rectangle(s(18, 12, 22, 26), radius=SCALE, fill=white)
    draw.ellipse(s(18, 28, 22, 32), fill=white)
    finish(image, name, ICON_SIZE)


def caption_button(name, background, color, strokes):
    """A button of the title bar: a rounded square (none while not hot) with a sign of lines."""
    size = 32
    image = canvas(size, size)
    draw = ImageDraw.Draw(image)
    if background:
        draw.rounded_rectangle(s(0, 0, size - 1, size - 1), radius=4 * SCALE, fill=background)
    for stroke in strokes:
        draw.line(s(*stroke), fill=color, width=int(1.6 * SCALE))
    finish(image, name)


def caption_close(name, background, cross):
    caption_button(name, background, cross, [(11, 11, 21, 21), (21, 11, 11, 21)])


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


def expand_flag_left(name):
    # The collapsed frame pointing left: the mark of a sub-menu that opens
    # on the left.
    image = canvas(16, 16)
    draw = ImageDraw.Draw(image)
    draw.polygon(s(10, 4, 5, 8, 10, 12), fill=GREY_TEXT)
    finish(image, name)


def point(name):
    image = canvas(16, 16)
    draw = ImageDraw.Draw(image)
    draw.ellipse(s(5, 5, 11, 11), fill=BLUE)
    finish(image, name)


def logo(name, size=None):
    # Also the program's icon, at the size given.
    image = canvas(24, 24)
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle(s(1, 1, 22, 22), radius=6 * SCALE, fill=BLUE)
    white = (255, 255, 255)
    # A disk with an arrow back out of it: files coming back.
    draw.ellipse(s(5, 5, 18, 18), outline=white, width=2 * SCALE)
    draw.ellipse(s(10, 10, 13, 13), fill=white)
    finish(image, name, size)


def caption_minimise(name, background, line):
    caption_button(name, background, line, [(11, 16, 21, 16)])


def assist_button(name, color):
    # Three bars: the menu of the title bar.
    image = canvas(16, 16)
    draw = ImageDraw.Draw(image)
    for y in (4, 8, 12):
        draw.rounded_rectangle(s(2, y - 1, 14, y + 1), radius=SCALE, fill=color)
    finish(image, name)


def card(name, fill, outline):
    # The background of a large mode button; drawn with corner='10,10,10,10'.
    image = canvas(40, 40)
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle(s(0, 0, 39, 39), radius=8 * SCALE, fill=fill, outline=outline, width=SCALE)
    finish(image, name)


def drive(draw, box, body, face):
    """A hard disk seen from the front: a rounded case with a light."""
    left, top, right, bottom = box
    draw.rounded_rectangle(s(left, top, right, bottom), radius=3 * SCALE, fill=body)
    draw.rounded_rectangle(s(left + 2, top + 2, right - 2, bottom - 6), radius=2 * SCALE, fill=face)
    draw.line(s(left + 3, bottom - 3, right - 9, bottom - 3), fill=(120, 128, 138), width=SCALE)
    draw.ellipse(s(right - 6, bottom - 5, right - 3, bottom - 2), fill=(52, 199, 89))


def usb_stick(image, box, body):
    draw = ImageDraw.Draw(image)
    left, top, right, bottom = box
    draw.rectangle(s(right - 8, top + 4, right, bottom - 4), fill=(176, 182, 190))
    draw.rectangle(s(right - 6, top + 6, right - 4, top + 8), fill=(110, 116, 124))
    draw.rectangle(s(right - 6, bottom - 8, right - 4, bottom - 6), fill=(110, 116, 124))
    draw.rounded_rectangle(s(left, top, right - 8, bottom), radius=3 * SCALE, fill=body)
    # A light over the body, laid over it: drawn straight into the picture
    # it would leave a see-through hole.
    light = Image.new("RGBA", image.size, (0, 0, 0, 0))
    ImageDraw.Draw(light).rounded_rectangle(s(left + 3, top + 4, left + 12, bottom - 4), radius=SCALE,
                                            fill=(255, 255, 255, 90))
    image.alpha_composite(light)


def disc_file(draw, box, color):
    """An image file: a page with a folded corner and a disc on it."""
    left, top, right, bottom = box
    draw.polygon(s(left, top, right - 6, top, right, top + 6, right, bottom, left, bottom), fill=(255, 255, 255),
                 outline=(150, 158, 168))
    draw.polygon(s(right - 6, top, right - 6, top + 6, right, top + 6), fill=(214, 219, 226))
    middle_x = (left + right) / 2
    middle_y = (top + bottom) / 2 + 1
    radius = min(right - left, bottom - top) / 2 - 3
    draw.ellipse(s(middle_x - radius, middle_y - radius, middle_x + radius, middle_y + radius), fill=color)
    draw.ellipse(s(middle_x - 1.5, middle_y - 1.5, middle_x + 1.5, middle_y + 1.5), fill=(255, 255, 255))


def caption_maximise(name, background, line):
    caption_button(name, background, line, [(11, 11, 21, 11), (21, 11, 21, 21), (21, 21, 11, 21), (11, 21, 11, 11)])


def caption_restore(name, background, line):
    # The window that is restored in front of the one behind it.
    caption_button(name, background, line, [(11, 13, 19, 13), (19, 13, 19, 21), (19, 21, 11, 21), (11, 21, 11, 13),
                                            (13, 13, 13, 11), (13, 11, 21, 11), (21, 11, 21, 19), (21, 19, 19, 19)])


def magnifier(draw, box, color):
    left, top, right, bottom = box
    size = min(right - left, bottom - top)
    lens = size * 0.62
    width = max(2, size / 11) * SCALE
    draw.ellipse(s(left, top, left + lens, top + lens), outline=color, width=int(width))
    draw.line(s(left + lens * 0.85, top + lens * 0.85, right - 1, bottom - 1), fill=color, width=int(width * 1.4))


def type_blocks(draw, box, colors):
    """Four coloured tiles: kinds of files."""
    left, top, right, bottom = box
    half_x = (left + right) / 2
    half_y = (top + bottom) / 2
    tiles = [(left, top, half_x - 1.5, half_y - 1.5), (half_x + 1.5, top, right, half_y - 1.5),
             (left, half_y + 1.5, half_x - 1.5, bottom), (half_x + 1.5, half_y + 1.5, right, bottom)]
    for tile, color in zip(tiles, colors):
        draw.rounded_rectangle(s(*tile), radius=(right - left) / 10 * SCALE, fill=color)


def recover_arrow(draw, box, color):
    """A page with an arrow pointing up out of a tray: files brought back."""
    left, top, right, bottom = box
    width = right - left
    tray = top + (bottom - top) * 0.62
    draw.line(s(left, tray, left, bottom, right, bottom, right, tray), fill=color, width=int(width / 10 * SCALE),
              joint="curve")
    middle = (left + right) / 2
    draw.line(s(middle, bottom - width * 0.2, middle, top + width * 0.25), fill=color, width=int(width / 9 * SCALE))
    draw.polygon(s(middle - width * 0.25, top + width * 0.32, middle, top, middle + width * 0.25, top + width * 0.32),
                 fill=color)


TAB_COLORS = {"scan": (0, 137, 190), "types": (228, 113, 0), "recover": (49, 109, 30)}


def page_logo(name, kind):
    """The large picture of a page header, on a soft disc."""
    size = 50
    image = canvas(size, size)
    draw = ImageDraw.Draw(image)
    color = TAB_COLORS[kind]
    draw.ellipse(s(0, 0, size - 1, size - 1), fill=color + (36,))
    if kind == "scan":
        drive(draw, (9, 24, 41, 40), (70, 82, 98), (112, 126, 144))
        magnifier(draw, (20, 8, 42, 30), color)
    elif kind == "types":
        type_blocks(draw, (12, 12, 38, 38), [(16, 124, 16), (194, 57, 179), (209, 52, 56), (0, 120, 212)])
    else:
        recover_arrow(draw, (13, 10, 37, 38), color)
    finish(image, name)


def page_banner(name, kind):
    """The background of a page header: white into the page's colour towards the right."""
    width, height = 400, 70
    image = Image.new("RGBA", (width, height), (255, 255, 255, 255))
    color = TAB_COLORS[kind]
    for x in range(width):
        share = (x / (width - 1)) ** 2 * 0.16
        column = tuple(round(255 * (1 - share) + channel * share) for channel in color) + (255,)
        for y in range(height - 1):
            image.putpixel((x, y), column)
    for x in range(width):
        image.putpixel((x, height - 1), (227, 230, 234, 255))
    image.save(os.path.join(SKIN, name), optimize=True)


def main_banner(name):
    """The banner under the title bar: deep blue with soft rings on the right."""
    width, height = 600, 50
    image = Image.new("RGBA", (width * SCALE, height * SCALE), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    for x in range(width * SCALE):
        share = x / (width * SCALE - 1)
        color = tuple(round(a * (1 - share) + b * share) for a, b in zip((0, 94, 170), (0, 120, 212)))
        draw.line((x, 0, x, height * SCALE), fill=color)
    for radius, alpha in ((120, 22), (80, 26), (44, 30)):
        draw.ellipse(s(width - 60 - radius, 25 - radius, width - 60 + radius, 25 + radius),
                     outline=(255, 255, 255, alpha), width=3 * SCALE)
    finish(image, name)


def tab_icon(draw, origin, kind, color):
    """A 32 x 32 step-tab icon at origin (left, top) on the controls sheet."""
    left, top = origin
    if kind == "scan":
        drive(draw, (left + 1, top + 16, left + 27, top + 30), (70, 82, 98), (112, 126, 144))
        magnifier(draw, (left + 12, top + 2, left + 31, top + 21), color)
    elif kind == "types":
        type_blocks(draw, (left + 4, top + 4, left + 28, top + 28), [(16, 124, 16), (194, 57, 179), (209, 52, 56),
                                                                      (0, 120, 212)])
    else:
        recover_arrow(draw, (left + 5, top + 3, left + 27, top + 29), color)


def create_image_tab(name):
    """The step-tab icon of image creation (28 x 32): a drive copied into an image file."""
    image = canvas(28, 32)
    draw = ImageDraw.Draw(image)
    drive(draw, (0, 4, 20, 16), (70, 82, 98), (112, 126, 144))
    disc_file(draw, (12, 12, 27, 31), (234, 162, 0))
    draw.line(s(6, 19, 6, 25, 10, 25), fill=BLUE, width=2 * SCALE, joint="curve")
    finish(image, name)


def controls_sheet(name):
    """The sheet of small pictures the window layouts cut out by source rectangles."""
    image = canvas(350, 200)
    draw = ImageDraw.Draw(image)
    # Disk list icons, each in a 46 x 23 cell.
    drive(draw, (9, 56, 39, 75), (120, 130, 142), (160, 170, 182))      # partition of a hard disk
    drive(draw, (56, 55, 90, 76), (70, 82, 98), (112, 126, 144))        # hard disk
    usb_stick(image, (104, 57, 140, 74), (0, 120, 212))                  # partition of a removable disk
    disc_file(draw, (161, 55, 181, 76), (234, 162, 0))                  # the image file node
    disc_file(draw, (163, 81, 179, 102), (234, 162, 0))                 # an image file
    # Usage bar of a partition: track and fill (59 x 7).
    draw.rounded_rectangle(s(228, 113, 286, 119), radius=2 * SCALE, fill=(226, 230, 236))
    draw.rounded_rectangle(s(288, 113, 346, 119), radius=2 * SCALE, fill=BLUE)
    # Check boxes of the file list (15 x 15).
    draw.rounded_rectangle(s(1, 107, 14, 120), radius=3 * SCALE, fill=(255, 255, 255), outline=(138, 138, 138),
                           width=SCALE)
    draw.rounded_rectangle(s(31, 107, 44, 120), radius=3 * SCALE, fill=BLUE)
    draw.line(s(34, 113.5, 37, 116.5, 42, 110.5), fill=(255, 255, 255), width=int(1.8 * SCALE), joint="curve")
    # Step-tab icons (32 x 32): choosing a location, the file types, the
    # recovery.
    tab_icon(draw, (1, 159), "scan", TAB_COLORS["scan"])
    tab_icon(draw, (36, 159), "types", TAB_COLORS["types"])
    tab_icon(draw, (71, 159), "recover", TAB_COLORS["recover"])
    finish(image, name)


def file_icon(name, kind):
    size = 16
    image = canvas(size, size)
    draw = ImageDraw.Draw(image)
    colors = {"image": (16, 124, 16), "music": (194, 57, 179), "video": (209, 52, 56), "doc": (0, 120, 212),
              "zip": (234, 162, 0), "default": (122, 130, 140)}
    white = (255, 255, 255)
    if kind == "folder":
        draw.rounded_rectangle(s(1, 3, 8, 7), radius=SCALE, fill=(226, 170, 40))
        draw.rounded_rectangle(s(1, 5, 15, 14), radius=1.5 * SCALE, fill=(246, 196, 70))
        finish(image, os.path.join("FileIcon", name))
        return
    color = colors[kind]
    draw.polygon(s(2.5, 0.5, 10, 0.5, 13.5, 4, 13.5, 15.5, 2.5, 15.5), fill=white, outline=(150, 158, 168))
    draw.polygon(s(10, 0.5, 10, 4, 13.5, 4), fill=(214, 219, 226))
    draw.rounded_rectangle(s(4, 7, 12, 14), radius=SCALE, fill=color)
    if kind == "image":
        draw.polygon(s(5, 13, 7.5, 10, 9, 11.5, 10, 10.5, 11, 13), fill=white)
    elif kind == "music":
        draw.ellipse(s(5.5, 11, 8, 13), fill=white)
        draw.line(s(7.8, 12, 7.8, 8.3, 10.5, 8), fill=white, width=SCALE)
    elif kind == "video":
        draw.polygon(s(6.5, 8.5, 10.5, 10.5, 6.5, 12.5), fill=white)
    elif kind == "doc":
        for y in (9, 11, 13):
            draw.line(s(5.5, y - 0.5, 10.5, y - 0.5), fill=white, width=SCALE)
    elif kind == "zip":
        for y in (8, 10, 12):
            draw.rectangle(s(7.5, y - 0.5, 8.5, y + 0.5), fill=white)
    finish(image, os.path.join("FileIcon", name))


def mode_icon(name, kind):
    size = 48
    image = canvas(size, size)
    draw = ImageDraw.Draw(image)
    if kind == "recover":
        # A document coming back out of a drive.
        drive(draw, (4, 26, 44, 44), (70, 82, 98), (112, 126, 144))
        draw.polygon(s(14, 2, 28, 2, 34, 8, 34, 30, 14, 30), fill=(255, 255, 255), outline=(150, 158, 168))
        draw.polygon(s(28, 2, 28, 8, 34, 8), fill=(214, 219, 226))
        draw.line(s(24, 25, 24, 12), fill=BLUE, width=3 * SCALE)
        draw.polygon(s(18, 16, 24, 9, 30, 16), fill=BLUE)
    else:
        # A drive copied into an image file.
        drive(draw, (2, 8, 28, 24), (70, 82, 98), (112, 126, 144))
        disc_file(draw, (24, 18, 44, 44), (234, 162, 0))
        draw.line(s(14, 28, 14, 36, 20, 36), fill=BLUE, width=3 * SCALE, joint="curve")
        draw.polygon(s(19, 32, 24, 36, 19, 40), fill=BLUE)
    finish(image, name)


def menu_icon(name, kind):
    image = canvas(16, 16)
    draw = ImageDraw.Draw(image)
    grey = (90, 98, 110)
    if kind == "help":
        draw.ellipse(s(1, 1, 15, 15), outline=grey, width=int(1.3 * SCALE))
        draw.arc(s(5.5, 4, 10.5, 9), start=180, end=80, fill=grey, width=int(1.4 * SCALE))
        draw.line(s(8.6, 8.6, 8, 9.6, 8, 10.5), fill=grey, width=int(1.4 * SCALE))
        draw.ellipse(s(7.2, 11.6, 8.8, 13.2), fill=grey)
    elif kind == "language":
        draw.ellipse(s(1, 1, 15, 15), outline=grey, width=int(1.3 * SCALE))
        draw.ellipse(s(5, 1, 11, 15), outline=grey, width=int(1.1 * SCALE))
        draw.line(s(1.5, 8, 14.5, 8), fill=grey, width=int(1.1 * SCALE))
    elif kind == "support":
        draw.arc(s(2, 2, 14, 14), start=180, end=360, fill=grey, width=int(1.4 * SCALE))
        draw.rounded_rectangle(s(1, 8, 4.5, 13), radius=SCALE, fill=grey)
        draw.rounded_rectangle(s(11.5, 8, 15, 13), radius=SCALE, fill=grey)
    elif kind == "exit":
        draw.line(s(9, 2, 3, 2, 3, 14, 9, 14), fill=grey, width=int(1.4 * SCALE), joint="curve")
        draw.line(s(7, 8, 14, 8), fill=grey, width=int(1.4 * SCALE))
        draw.polygon(s(11, 5, 15, 8, 11, 11), fill=grey)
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
    expand_flag_left("expand_flag_left.png")
    point("point.png")
    logo("logo.png")
    logo("app_icon.png", (32, 32))
    caption_minimise("min_normal.png", None, (90, 90, 90))
    caption_minimise("min_hot.png", (229, 233, 238), (40, 40, 40))
    caption_minimise("min_pushed.png", (210, 216, 224), (40, 40, 40))
    caption_maximise("max_normal.png", None, (90, 90, 90))
    caption_maximise("max_hot.png", (229, 233, 238), (40, 40, 40))
    caption_maximise("max_pushed.png", (210, 216, 224), (40, 40, 40))
    caption_restore("restore_normal.png", None, (90, 90, 90))
    caption_restore("restore_hot.png", (229, 233, 238), (40, 40, 40))
    caption_restore("restore_pushed.png", (210, 216, 224), (40, 40, 40))
    assist_button("assist.png", (90, 90, 90))
    card("card_normal.png", (255, 255, 255), BORDER)
    card("card_hot.png", (240, 247, 255), BLUE)
    card("card_pushed.png", (225, 238, 252), BLUE_PUSHED)
    controls_sheet("Controls.png")
    os.makedirs(os.path.join(SKIN, "FileIcon"), exist_ok=True)
    for kind in ("image", "music", "video", "doc", "zip", "default", "folder"):
        file_icon(kind + ".png", kind)
    mode_icon("mode_recover.png", "recover")
    mode_icon("mode_image.png", "image")
    for kind in ("help", "language", "support", "exit"):
        menu_icon("menu_" + kind + ".png", kind)
    create_image_tab("btn_create_image.png")
    main_banner("banner_main.png")
    for name, kind in (("banner_bg.png", "scan"), ("banner_bg2.png", "types"), ("banner_bg1.png", "recover")):
        page_banner(name, kind)
    for name, kind in (("scan_files.png", "scan"), ("advance_scan.png", "types"), ("recover_file.png", "recover")):
        page_logo(name, kind)


if __name__ == "__main__":
    main()
