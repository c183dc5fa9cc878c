"""Compares a picture of an evaluation with the dots that the plot model expects."""

from images import WHITE

CURVE_COLORS = ((252, 40, 40), (0, 160, 0))  # first and second profile


def _describe(problems):
    more = f" (and {len(problems) - 5} more)" if len(problems) > 5 else ""
    return "; ".join(problems[:5]) + more


def check_plot(image, dots, width, background):
    """In columns 0 .. width - 1 of `image` a pixel must be white exactly where a dot is expected;
    every other pixel there shows a curve colour or the background picture, which lies at the
    top-left corner. The pixel (0, 0) is left out: the palette set-ups try their colours on it.
    Returns None when the picture matches, otherwise what differs."""
    expected = {(x, y) for x, y in dots if 0 <= x < width and 0 <= y < image.height}
    problems = []
    for x in range(min(width, image.width)):
        for y in range(image.height):
            if (x, y) == (0, 0):
                continue
            color = image.pixel(x, y)
            if (x, y) in expected:
                if color != WHITE:
                    problems.append(f"no white dot at ({x}, {y}) but {color}")
            elif color == WHITE:
                problems.append(f"white at ({x}, {y}) where no dot belongs")
            elif color not in CURVE_COLORS and (
                    x >= background.width or y >= background.height or color != background.pixel(x, y)):
                problems.append(f"{color} at ({x}, {y}) is neither a curve nor the background")
    return _describe(problems) if problems else None


def check_dots(image, dots):
    """Only that every expected dot inside `image` is white."""
    problems = [f"no white dot at ({x}, {y}) but {image.pixel(x, y)}" for x, y in dots
                if 0 <= x < image.width and 0 <= y < image.height and image.pixel(x, y) != WHITE]
    return _describe(problems) if problems else None
