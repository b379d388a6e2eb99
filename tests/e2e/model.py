"""An independent model of what `war` prints, for end-to-end comparison.

It rebuilds the deck, the shuffle and the round from their rules, drawing from
the C library's own srand/rand through ctypes (or from the documented
generator of the Windows C runtime, or of musl, the web build's C library), so
the expected transcript for a frozen second is computed here rather than
copied from a run of the program.
"""

import ctypes
import ctypes.util

_libc = ctypes.CDLL(ctypes.util.find_library("c"))
_libc.srand.argtypes = [ctypes.c_uint]
_libc.rand.restype = ctypes.c_int

# The program's prompts, each written here alone.
KEY_PROMPT = "Press any key to start the game engine"
GREETING = ["Welcome to the Game of War", "What is your name?"]
ASK_AGAIN = "Please enter your name.."
REPLAY_QUESTION = "Do you want to play again? (y/n)"
NEXT_ROUND = "Press enter to go to the next round."

# Keys that one press sends as more than one code point or byte, each one
# key to the game: what they are, and what a terminal or a keyboard sends.
KEYS = [
    ("an emoji with a skin tone", "\U0001F44D\U0001F3FD".encode()),
    ("a ZWJ sequence", "\U0001F469\u200d\U0001F4BB".encode()),
    ("a flag", "\U0001F1EB\U0001F1F7".encode()),
    ("e typed as e and a combining accent", "e\u0301".encode()),
    ("the up arrow on a terminal", b"\x1b[A"),
    ("F1 on a terminal", b"\x1bOP"),
    ("a character cut short", b"\xe6\x97"),
]

SUITS = ["spades", "diamonds", "clubs", "hearts"]
FACES = {11: "J", 12: "Q", 13: "K", 14: "A"}


def libc_generator(seed):
    """rand() of this machine's C library after srand(seed)."""
    _libc.srand(seed)
    return _libc.rand


def windows_generator(seed):
    """rand() of the Windows C runtime after srand(seed), as it is documented."""
    state = seed

    def rand():
        nonlocal state
        state = (state * 214013 + 2531011) & 0xFFFFFFFF
        return (state >> 16) & 0x7FFF

    return rand


def musl_generator(seed):
    """rand() of musl, the C library of the web build, after srand(seed): a
    64-bit LCG that srand starts at seed - 1, whose top 31 bits rand gives."""
    state = (seed - 1) & 0xFFFFFFFFFFFFFFFF

    def rand():
        nonlocal state
        state = (state * 6364136223846793005 + 1) & 0xFFFFFFFFFFFFFFFF
        return state >> 33

    return rand


def card(index):
    value = index % 13 + 2
    return (FACES.get(value, str(value)), SUITS[index % 4], value)


def new_deck():
    return [card(i) for i in range(52)]


def shuffled(cards, second, generator=libc_generator):
    cards = list(cards)
    rand = generator(second & 0xFFFFFFFF)
    for i in range(len(cards)):
        j = rand() % len(cards)
        cards[i], cards[j] = cards[j], cards[i]
    return cards


def listing(cards):
    return ["Your cards are:"] + [f"{rank} of {suit}" for rank, suit, _ in cards] + [""]


def walkthrough_lines(second, generator=libc_generator):
    deck = new_deck()
    lines = listing(deck)
    deck = shuffled(deck, second, generator)
    lines += listing(deck)
    rank, suit, _ = deck[0]
    lines += [f"Your card is the {rank} of {suit}", ""]
    five = deck[1:6]
    lines += ["New Deck: "] + listing(five) + listing(shuffled(five, second, generator))
    lines += [KEY_PROMPT, "The game engine"]
    return lines


def game_lines(second, name, asked_again=False, generator=libc_generator):
    lines = list(GREETING)
    if asked_again:
        lines.append(ASK_AGAIN)
    deck = shuffled(new_deck(), second, generator)
    player, computer = deck[0::2], deck[1::2]
    lines += [
        f"{name} deck size: {len(player)}",
        f"Computer's deck size: {len(computer)}",
        "Dealing...",
        f"{name}'s Card: {player[0][1]}",
        f"Computer's Card: {computer[0][1]}",
    ]
    # With 26 cards a side no deck runs out in the first round, so no line
    # follows a win, a loss or a tie.
    return lines


def text(lines):
    """Lines as the program writes them, each ended by a line break."""
    return "".join(line + "\n" for line in lines)


def transcript(second, name, asked_again=False, generator=libc_generator):
    """The whole output of a run whose every shuffle reads `second` and draws
    from `generator`."""
    return text(walkthrough_lines(second, generator) + game_lines(second, name, asked_again, generator))
