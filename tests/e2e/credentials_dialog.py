"""The chainer's credentials dialog as the tests find and drive it: its title and control ids."""
OK, CANCEL, PROMPT, USER, PASSWORD, REMEMBER, GRIP, LABEL = 1, 2, 1067, 1061, 1062, 1063, 0xE801, -1


def title(host):
    return f"Connect to {host}"
