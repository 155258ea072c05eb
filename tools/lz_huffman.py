"""An independent reader and writer of the classic LZ77 + Huffman archive
method with the parameters of the UEFI compressed format (8 KiB window,
matches of 3 to 256 bytes, per-block Huffman tables: literal/length alphabet
of 510 symbols, position alphabet of 14, code-length alphabet of 19), behind
the 8-byte header (CompressedSize, UncompressedSize). Written from the format
alone, to check the shell's encoder and decoder against something that is
not themselves, and used by the build to pack the help pages
(pack-help-pages); plain and slow is fine."""

import heapq
import struct

NC, NP, NT = 510, 14, 19
CBIT, PBIT, TBIT = 9, 4, 5
WINDOW, MAX_MATCH, THRESHOLD = 8192, 256, 3


class FormatError(Exception):
    pass


class BitReader:
    def __init__(self, data):
        self.data = data
        self.position = 0

    def peek(self, count):
        first = self.position >> 3
        window = int.from_bytes(self.data[first:first + 4].ljust(4, b"\0"), "big")
        return (window >> (32 - (self.position & 7) - count)) & ((1 << count) - 1)

    def take(self, count):
        value = self.peek(count)
        self.position += count
        if self.position > len(self.data) * 8:
            raise FormatError("the stream ends inside a block")
        return value


class Code:
    """A canonical code read from its lengths (or one symbol in no bits)."""

    def __init__(self, lengths=None, only=None):
        self.only = only
        if only is not None:
            return
        if sum(2.0 ** -length for length in lengths if length) != 1.0:
            raise FormatError("the code lengths are not a complete code")
        self.longest = max(lengths)
        self.table = [None] * (1 << self.longest)
        code = 0
        for length in range(1, self.longest + 1):
            for symbol, symbol_length in enumerate(lengths):
                if symbol_length == length:
                    shift = self.longest - length
                    for fill in range(1 << shift):
                        self.table[(code << shift) | fill] = (symbol, length)
                    code += 1
            code <<= 1

    def read(self, bits):
        if self.only is not None:
            return self.only
        symbol, length = self.table[bits.peek(self.longest)]
        bits.take(length)
        return symbol


def read_small_lengths(bits, symbols, count_bits, special):
    count = bits.take(count_bits)
    if count == 0:
        only = bits.take(count_bits)
        if only >= symbols:
            raise FormatError("a single symbol past its alphabet")
        return Code(only=only)
    if count > symbols:
        raise FormatError("more code lengths than symbols")
    lengths = []
    while len(lengths) < count:
        length = bits.take(3)
        if length == 7:
            while bits.take(1):
                length += 1
        lengths.append(length)
        if len(lengths) == special:
            lengths += [0] * bits.take(2)
    return Code(lengths + [0] * (symbols - len(lengths)))


def read_literal_lengths(bits, small):
    count = bits.take(CBIT)
    if count == 0:
        only = bits.take(CBIT)
        if only >= NC:
            raise FormatError("a single symbol past its alphabet")
        return Code(only=only)
    lengths = []
    while len(lengths) < count:
        symbol = small.read(bits)
        if symbol == 0:
            lengths.append(0)
        elif symbol == 1:
            lengths += [0] * (bits.take(4) + 3)
        elif symbol == 2:
            lengths += [0] * (bits.take(CBIT) + 20)
        else:
            lengths.append(symbol - 2)
    if len(lengths) > count:
        raise FormatError("a run of zero lengths past the count")
    return Code(lengths + [0] * (NC - len(lengths)))


def decompress(stream):
    """The data a whole compressed file holds; FormatError for a bad one."""
    if len(stream) < 8:
        raise FormatError("no header")
    compressed_size, original_size = struct.unpack_from("<II", stream)
    if compressed_size + 8 > len(stream):
        raise FormatError("the header claims more bytes than the file has")
    bits = BitReader(stream[8:8 + compressed_size])
    out = bytearray()
    items = 0
    while len(out) < original_size:
        if items == 0:
            items = bits.take(16)
            small = read_small_lengths(bits, NT, TBIT, 3)
            literals = read_literal_lengths(bits, small)
            positions = read_small_lengths(bits, NP, PBIT, -1)
        items -= 1
        symbol = literals.read(bits)
        if symbol < 256:
            out.append(symbol)
            continue
        length = symbol - (256 - THRESHOLD)
        position = positions.read(bits)
        if position > 1:
            position = (1 << (position - 1)) + bits.take(position - 1)
        start = len(out) - position - 1
        if start < 0:
            raise FormatError("a match before the start")
        for index in range(length):
            out.append(out[start + index])
    return bytes(out[:original_size])


class BitWriter:
    def __init__(self):
        self.value = 0
        self.count = 0

    def put(self, count, value):
        self.value = (self.value << count) | (value & ((1 << count) - 1))
        self.count += count

    def data(self):
        padding = -self.count % 8
        return (self.value << padding).to_bytes((self.count + padding) // 8, "big")


def code_lengths(frequencies):
    """Huffman code lengths of at most 16 bits (flattening the frequencies
    until the tree is shallow enough); all 0 when fewer than two symbols occur."""
    used = [symbol for symbol, frequency in enumerate(frequencies) if frequency]
    if len(used) < 2:
        return None
    weights = list(frequencies)
    while True:
        heap = [(weights[symbol], symbol, (symbol,)) for symbol in used]
        heapq.heapify(heap)
        depth = [0] * len(frequencies)
        serial = len(frequencies)
        while len(heap) > 1:
            w1, _, left = heapq.heappop(heap)
            w2, _, right = heapq.heappop(heap)
            for symbol in left + right:
                depth[symbol] += 1
            heapq.heappush(heap, (w1 + w2, serial, left + right))
            serial += 1
        if max(depth) <= 16:
            return depth
        weights = [(weight + 1) // 2 if weight else 0 for weight in weights]


def canonical(lengths):
    codes = [0] * len(lengths)
    code = 0
    for length in range(1, 17):
        for symbol, symbol_length in enumerate(lengths):
            if symbol_length == length:
                codes[symbol] = code
                code += 1
        code <<= 1
    return codes


def write_small_lengths(out, lengths, count_bits, special):
    count = len(lengths)
    while count and not lengths[count - 1]:
        count -= 1
    out.put(count_bits, count)
    index = 0
    while index < count:
        length = lengths[index]
        index += 1
        if length <= 6:
            out.put(3, length)
        else:
            out.put(length - 3, (1 << (length - 3)) - 2)
        if index == special:
            zeros = 0
            while index < count and zeros < 3 and not lengths[index]:
                index += 1
                zeros += 1
            out.put(2, zeros)


def literal_length_symbols(lengths):
    """The literal/length code lengths as (symbol, extra bits, extra value)."""
    count = len(lengths)
    while count and not lengths[count - 1]:
        count -= 1
    symbols = []
    index = 0
    while index < count:
        if lengths[index]:
            symbols.append((lengths[index] + 2, 0, 0))
            index += 1
            continue
        zeros = 0
        while index < count and not lengths[index]:
            index += 1
            zeros += 1
        while zeros:
            if zeros >= 20:
                run = min(zeros, 20 + 511)
                symbols.append((2, CBIT, run - 20))
            elif zeros >= 3:
                run = min(zeros, 18)
                symbols.append((1, 4, run - 3))
            else:
                run = 1
                symbols.append((0, 0, 0))
            zeros -= run
    return count, symbols


def put_symbol(out, lengths, codes, symbol):
    if lengths is not None:
        out.put(lengths[symbol], codes[symbol])


def write_block(out, items):
    literal_frequency = [0] * NC
    position_frequency = [0] * NP
    for symbol, position in items:
        literal_frequency[symbol] += 1
        if symbol >= 256:
            position_frequency[position.bit_length()] += 1
    out.put(16, len(items))
    literal_lengths = code_lengths(literal_frequency)
    if literal_lengths is None:
        out.put(TBIT, 0)
        out.put(TBIT, 0)
        out.put(CBIT, 0)
        out.put(CBIT, items[0][0])
    else:
        count, symbols = literal_length_symbols(literal_lengths)
        small_frequency = [0] * NT
        for symbol, _, _ in symbols:
            small_frequency[symbol] += 1
        small_lengths = code_lengths(small_frequency)
        if small_lengths is None:
            out.put(TBIT, 0)
            out.put(TBIT, symbols[0][0])
        else:
            write_small_lengths(out, small_lengths, TBIT, 3)
        small_codes = canonical(small_lengths) if small_lengths else None
        out.put(CBIT, count)
        for symbol, extra_bits, extra in symbols:
            put_symbol(out, small_lengths, small_codes, symbol)
            out.put(extra_bits, extra)
    position_lengths = code_lengths(position_frequency)
    if position_lengths is None:
        out.put(PBIT, 0)
        out.put(PBIT, next((bits for bits, f in enumerate(position_frequency) if f), 0))
    else:
        write_small_lengths(out, position_lengths, PBIT, -1)
    literal_codes = canonical(literal_lengths) if literal_lengths else None
    position_codes = canonical(position_lengths) if position_lengths else None
    for symbol, position in items:
        put_symbol(out, literal_lengths, literal_codes, symbol)
        if symbol >= 256:
            bits = position.bit_length()
            put_symbol(out, position_lengths, position_codes, bits)
            if bits > 1:
                out.put(bits - 1, position)


def compress(data, block_items=4000):
    """A greedy encoder with hash chains, blocks of block_items items."""
    items = []
    chains = {}
    index = 0
    while index < len(data):
        best_length, best_distance = 0, 0
        key = data[index:index + 3]
        if len(key) == 3:
            for earlier in reversed(chains.get(key, [])[-64:]):
                if index - earlier >= WINDOW:
                    break
                length = 0
                while (length < MAX_MATCH and index + length < len(data)
                       and data[earlier + length] == data[index + length]):
                    length += 1
                if length > best_length:
                    best_length, best_distance = length, index - earlier
        step = best_length if best_length >= THRESHOLD else 1
        for covered in range(index, index + step):
            chains.setdefault(data[covered:covered + 3], []).append(covered)
        if step == 1:
            items.append((data[index], 0))
        else:
            items.append((best_length + 256 - THRESHOLD, best_distance - 1))
        index += step
    out = BitWriter()
    for start in range(0, len(items), block_items):
        write_block(out, items[start:start + block_items])
    body = out.data() + b"\0"
    return struct.pack("<II", len(body), len(data)) + body
