// The selection popup of one-of and ordered-list questions: a box of the
// options over the menu; an ordered list's options can be moved up and down.
#include "lantern/colours.h"
#include "lantern/editor.h"
#include "lantern/keys.h"
#include "lantern/messages.h"
#include "lantern/options.h"
#include "lantern/screen_output.h"
#include "lantern/value_repair.h"
#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/simple_text_output.h"

namespace {

constexpr UINTN OPTION_VALUE_OFFSET = 6;
constexpr CHAR16 ELLIPSIS[] = u"...";

// An option with its display text. Swap moves both together, so each text keeps exactly one owner.
struct ITEM {
  OPTION Option;
  CHAR16* Text;  // owned
};

// State of one open popup. Current and First index Items, and KeepCurrentVisible keeps Current
// inside the window that starts at First. SelectOption releases the items through FreeItems.
struct POPUP {
  ITEM* Items;
  UINTN Count;
  UINTN Current;
  UINTN First;  // the first item shown
  UINTN Left;
  UINTN Right;  // inclusive, like Top and Bottom
  UINTN Top;
  UINTN Bottom;
  bool Ordered;
};

// The rows between the borders: Top 5 and Bottom 9 leave 3.
UINTN Visible(const POPUP& P) { return P.Bottom - P.Top - 1; }

void FreeItems(ITEM* Items, UINTN Count) {
  for (UINTN I = 0; I < Count; ++I) FreePool(Items[I].Text);
  FreePool(Items);
}

// An ordered list shows its options in the order of its value array, then
// the options the array does not hold; a one-of in list order.
EFI_STATUS CollectItems(DISPLAY_STATEMENT* Statement, bool Ordered, POPUP* P) {
  P->Count = OptionCount(Statement);
  // Nothing has been stored in Items yet, so SelectOption can return without freeing.
  if (P->Count == 0) return EFI_DEVICE_ERROR;
  POOL_PTR<ITEM> Items = AllocateArray<ITEM>(P->Count);
  POOL_PTR<bool> Taken = AllocateArray<bool>(P->Count);
  if (!Items || !Taken) return EFI_OUT_OF_RESOURCES;
  UINTN Filled = 0;
  // With Any false, takes the first untaken option whose value is Number and stops; with Any true,
  // takes all the untaken ones in list order. Taken is indexed by list position, so no option
  // enters twice, even when the array repeats a value.
  auto Take = [&](UINT64 Number, bool Any) {
    UINTN At = 0;
    ForEachOption(Statement, [&](const OPTION& Option) {
      const UINTN Here = At++;
      if (Taken[Here] || !(Any || Option.Number == Number)) return true;
      Taken[Here] = true;
      Items[Filled++].Option = Option;
      return Any;
    });
  };
  if (Ordered) {
    const ORDERED_ARRAY Array = OrderedArrayOf(Statement);
    for (UINTN I = 0; I < Array.Count; ++I) {
      // Zero elements are passed over; an option whose value is 0 still arrives in the final pass.
      // Options 1, 2, 3 with the array 3, 1, 0 are shown as 3, 1, 2.
      if (ElementAt(Array, I) != 0) Take(ElementAt(Array, I), false);
    }
  }
  // Picks up what is left, so that Filled reaches Count. For a one-of this is the only pass, hence
  // plain list order.
  Take(0, true);
  OPTION Current;
  P->Current = 0;
  if (!Ordered && FindCurrentOption(Statement, &Current)) {
    for (UINTN I = 0; I < P->Count; ++I) {
      // Compares records, not numbers, so among options of equal value the one FindCurrentOption
      // chose is marked.
      if (Items[I].Option.Record == Current.Record) P->Current = I;
    }
  }
  P->Items = Items.Release();
  return EFI_SUCCESS;
}

void Place(const LAYOUT& L, UINTN Longest, POPUP* P) {
  // Longest + 5 covers two borders, a blank inside each, and one spare column. On a layout 80
  // wide, a longest text of 20 gives a box of 25 that starts 27 columns in. A narrow layout caps
  // the box at two columns less than its own width.
  const UINTN Width = L.Width < Longest + 7 ? L.Width - 2 : Longest + 5;
  P->Left = L.Area.Left + (L.Width - Width) / 2;
  P->Right = P->Left + Width - 1;
  const UINTN Rows = L.MenuBottom - L.MenuTop;
  // The 2 stands for the borders. With 18 menu rows, 4 items give a box of 6 rows starting 6 below
  // MenuTop; when the items do not fit, the box fills the menu area and scrolls.
  if (P->Count + 2 <= Rows) {
    P->Top = L.MenuTop + (Rows - (P->Count + 2)) / 2;
    P->Bottom = P->Top + P->Count + 1;
  } else {
    P->Top = L.MenuTop;
    P->Bottom = L.MenuBottom - 1;
  }
}

void PaintItem(const POPUP& P, UINTN Item, UINTN Row) {
  const UINTN Room = P.Right - P.Left - 3;  // a blank on each side inside the borders
  CHAR16_VIEW Text(P.Items[Item].Text);
  SetAttribute(Item == P.Current ? ATTR_CHOICE : ATTR_DIALOG);
  if (DisplayWidth(Text) <= Room) {
    (void)PaintText(P.Left + 2, Row, Room, Text);
    return;
  }
  const UINTN Kept = Room > 3 ? Room - 3 : 0;
  // Drawn may be less than Kept when a wide glyph did not fit, so the ellipsis starts where the
  // text really ended. The second call also starts in narrow glyphs again and blanks the rest of
  // Room, which keeps the highlight bar full length.
  const UINTN Drawn = PaintText(P.Left + 2, Row, 0, Text.Sub(0, FitColumns(Text, Kept)));
  (void)PaintText(P.Left + 2 + Drawn, Row, Room - Drawn, CHAR16_VIEW(ELLIPSIS, Room - Drawn < 3 ? Room - Drawn : 3));
}

void PaintPopup(const POPUP& P) {
  SetAttribute(ATTR_DIALOG);
  const UINTN Middle = (P.Left + P.Right) / 2;
  for (UINTN Row = P.Top; Row <= P.Bottom; ++Row) {
    const bool Edge = Row == P.Top || Row == P.Bottom;
    PaintChar(P.Left, Row, Edge ? (Row == P.Top ? BOXDRAW_DOWN_RIGHT : BOXDRAW_UP_RIGHT) : BOXDRAW_VERTICAL);
    // The inside is blanked on every repaint, so nothing remains of items that scrolled or changed
    // places.
    for (UINTN Column = P.Left + 1; Column < P.Right; ++Column)
      PaintChar(Column, Row, Edge ? BOXDRAW_HORIZONTAL : u' ');
    PaintChar(P.Right, Row, Edge ? (Row == P.Top ? BOXDRAW_DOWN_LEFT : BOXDRAW_UP_LEFT) : BOXDRAW_VERTICAL);
  }
  // The triangles go over the finished border and tell that items lie hidden above or below.
  if (P.First > 0) PaintChar(Middle, P.Top, GEOMETRICSHAPE_UP_TRIANGLE);
  if (P.First + Visible(P) < P.Count) PaintChar(Middle, P.Bottom, GEOMETRICSHAPE_DOWN_TRIANGLE);
  for (UINTN I = 0; I < Visible(P) && P.First + I < P.Count; ++I) PaintItem(P, P.First + I, P.Top + 1 + I);
}

void KeepCurrentVisible(POPUP* P) {
  if (P->Current < P->First) P->First = P->Current;
  // With 4 rows visible and First 0, moving to item 6 sets First to 3, so items 3 to 6 show.
  if (P->Current >= P->First + Visible(*P)) P->First = P->Current + 1 - Visible(*P);
}

void Swap(POPUP* P, UINTN A, UINTN B) {
  const ITEM Held = P->Items[A];
  P->Items[A] = P->Items[B];
  P->Items[B] = Held;
}

EFI_STATUS AcceptOrdered(DISPLAY_STATEMENT* Statement, const POPUP& P, DISPLAY_RESULT* Result) {
  const ORDERED_ARRAY Current = OrderedArrayOf(Statement);
  const UINTN Size = Statement->Value.BufferLen;
  // Zero-filled, so elements beyond the number of items go back as zero. At least one byte is
  // requested, so an empty value does not ask for a zero-sized block.
  POOL_PTR<UINT8> Bytes(static_cast<UINT8*>(AllocateZeroPool(Size == 0 ? 1 : Size)));
  if (!Bytes) return EFI_OUT_OF_RESOURCES;
  const ORDERED_ARRAY Chosen = {Bytes.Get(), Current.Width, Current.Count};
  for (UINTN I = 0; I < Chosen.Count && I < P.Count; ++I) SetElementAt(Chosen, I, P.Items[I].Option.Number);
  // An unchanged order returns the same status as Esc and leaves Result untouched; the POOL_PTR
  // then frees the copy.
  if (Size == 0 || (Current.Bytes != nullptr && CompareMem(Bytes.Get(), Current.Bytes, Size) == 0)) {
    return EFI_DEVICE_ERROR;
  }
  // Release gives up the buffer, so it is not freed on return.
  HandOverResultBuffer(Result, Statement->Value.Type, Bytes.Release(), Size, false);
  return EFI_SUCCESS;
}

EFI_STATUS AcceptOneOf(DISPLAY_STATEMENT* Statement, const OPTION& Chosen, DISPLAY_RESULT* Result) {
  OPTION Current;
  // Choosing the value already set counts as no change, as in AcceptOrdered.
  if (FindCurrentOption(Statement, &Current) && Current.Number == Chosen.Number) return EFI_DEVICE_ERROR;
  const OPCODE_VIEW Op(Chosen.Record->OptionOpCode);
  Result->Input.Type = Chosen.Type;
  // The opcode may hold fewer bytes than the union, so the rest must be zero beforehand.
  ZeroMem(&Result->Input.Value, sizeof(Result->Input.Value));
  const UINTN Stored = Op.Length() > OPTION_VALUE_OFFSET ? Op.Length() - OPTION_VALUE_OFFSET : 0;
  // The raw bytes are copied instead of Number, which holds at most 8 of them and would cut a
  // longer value.
  CopyMem(&Result->Input.Value, Op.Bytes() + OPTION_VALUE_OFFSET,
          Stored < sizeof(Result->Input.Value) ? Stored : sizeof(Result->Input.Value));
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS SelectOption(SESSION* Session, UINTN Index) {
  DISPLAY_STATEMENT* Statement = Session->Menu.Entries[Index].Statement;
  POPUP P = {};
  P.Ordered = Session->Menu.Entries[Index].Op.Code() == EFI_IFR_ORDERED_LIST_OP;
  EFI_STATUS Status = CollectItems(Statement, P.Ordered, &P);
  if (EFI_ERROR(Status)) return Status;
  UINTN Longest = 0;
  for (UINTN I = 0; I < P.Count; ++I) {
    P.Items[I].Text = FormString(Session->Form->HiiHandle, P.Items[I].Option.Text);
    const UINTN Width = DisplayWidth(P.Items[I].Text);
    if (Width > Longest) Longest = Width;
  }
  // Place needs the widest text, and KeepCurrentVisible needs the rows that Place sets, so the
  // order matters.
  Place(Session->Layout, Longest, &P);
  KeepCurrentVisible(&P);
  const UINTN Attribute = CurrentAttribute();
  // Returned when Esc or a failed read ends the loop; only Enter replaces it.
  Status = EFI_DEVICE_ERROR;
  for (;;) {
    PaintPopup(P);
    EFI_INPUT_KEY Key;
    if (EFI_ERROR(ReadKey(&Key)) || Key.ScanCode == SCAN_ESC) break;
    if (Key.UnicodeChar == CHAR_CARRIAGE_RETURN) {
      Status = P.Ordered ? AcceptOrdered(Statement, P, Session->Result)
                         : AcceptOneOf(Statement, P.Items[P.Current].Option, Session->Result);
      break;
    }
    if (Key.ScanCode == SCAN_UP && P.Current > 0) {
      --P.Current;
    } else if (Key.ScanCode == SCAN_DOWN && P.Current + 1 < P.Count) {
      ++P.Current;
    } else if (P.Ordered && Key.UnicodeChar == u'+' && P.Current > 0) {
      // Current follows the moved item, so pressing the key again carries the same option further.
      // At either end of the list the key does nothing.
      Swap(&P, P.Current, P.Current - 1);
      --P.Current;
    } else if (P.Ordered && Key.UnicodeChar == u'-' && P.Current + 1 < P.Count) {
      Swap(&P, P.Current, P.Current + 1);
      ++P.Current;
    }
    KeepCurrentVisible(&P);
  }
  SetAttribute(Attribute);
  // Frees the texts and the array on every way out of the loop; the accept functions copied the
  // values they needed.
  FreeItems(P.Items, P.Count);
  return Status;
}
