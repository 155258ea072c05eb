"""The screen a terminal shows for what the serial console printed, so that
target cases can check where text ended up, not only what was sent. It
follows what xterm does with the sequences U-Boot sends: printable text,
CR, LF, BS, cursor positions and moves, erasing, and the late wrap at the
last column (the cursor stays on it until the next character comes)."""

import re

SEQUENCE = re.compile(r"\x1b\[([0-9;?]*)([@-~])|\x1b[78]")


class TERMINAL_SCREEN:
    def __init__(self, columns=80, rows=25):
        self.columns = columns
        self.rows = rows
        self.cells = [[" "] * columns for _ in range(rows)]
        self.row = 0
        self.column = 0
        self.pending_wrap = False

    def line_feed(self):
        if self.row + 1 < self.rows:
            self.row += 1
        else:
            self.cells.pop(0)
            self.cells.append([" "] * self.columns)

    def put(self, char):
        if self.pending_wrap:
            self.column = 0
            self.line_feed()
            self.pending_wrap = False
        self.cells[self.row][self.column] = char
        if self.column + 1 < self.columns:
            self.column += 1
        else:
            self.pending_wrap = True

    def control(self, parameters, final):
        numbers = [int(n) if n.isdigit() else 0 for n in parameters.lstrip("?").split(";")] if parameters else []
        first = numbers[0] if numbers else 0
        self.pending_wrap = False
        if final in "Hf":
            row = (numbers[0] if len(numbers) > 0 and numbers[0] else 1) - 1
            column = (numbers[1] if len(numbers) > 1 and numbers[1] else 1) - 1
            self.row = min(max(row, 0), self.rows - 1)
            self.column = min(max(column, 0), self.columns - 1)
        elif final == "A":
            self.row = max(self.row - max(first, 1), 0)
        elif final == "B":
            self.row = min(self.row + max(first, 1), self.rows - 1)
        elif final == "C":
            self.column = min(self.column + max(first, 1), self.columns - 1)
        elif final == "D":
            self.column = max(self.column - max(first, 1), 0)
        elif final == "J":
            start = (self.row, self.column) if first == 0 else (0, 0)
            for row in range(start[0], self.rows):
                for column in range(start[1] if row == start[0] else 0, self.columns):
                    self.cells[row][column] = " "
        elif final == "K":
            begin = self.column if first == 0 else 0
            end = self.columns if first != 1 else self.column + 1
            for column in range(begin, end):
                self.cells[self.row][column] = " "

    def feed(self, text):
        index = 0
        while index < len(text):
            match = SEQUENCE.match(text, index)
            if match:
                if match.group(2):
                    self.control(match.group(1), match.group(2))
                index = match.end()
                continue
            char = text[index]
            index += 1
            if char == "\r":
                self.column = 0
                self.pending_wrap = False
            elif char == "\n":
                self.line_feed()
                self.pending_wrap = False
            elif char == "\b":
                self.column = max(self.column - 1, 0)
                self.pending_wrap = False
            elif char >= " " and char != "\x7f":
                self.put(char)

    def lines(self):
        return ["".join(row).rstrip() for row in self.cells]
