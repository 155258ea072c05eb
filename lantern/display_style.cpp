/*
 * Decides a form's style and collects its banner titles by reading the raw opcodes of its
 * statements. DetectDisplayStyle walks the form through VisitForm: the first pass looks for a
 * front-page mark, and a second pass fills Banners only if one was found. Fields are read at fixed
 * byte offsets within the opcode.
 */
#include "lantern/display_style.h"

#include "lantern/opcode_view.h"
#include "platform/browser/ifr_extensions.h"
#include "platform/runtime/list.h"
#include "platform/runtime/pool.h"

namespace {

constexpr UINTN FORM_SET_FLAGS_OFFSET = 22;
constexpr UINTN FORM_SET_CLASS_GUIDS_OFFSET = 23;
constexpr UINT8 FORM_SET_CLASS_GUID_COUNT = 0x03;
constexpr UINTN EXTENSION_GUID_OFFSET = 2;
constexpr UINTN EXTEND_OPCODE_OFFSET = 18;
constexpr UINTN SUBCLASS_OFFSET = 19;
constexpr UINTN BANNER_TITLE_OFFSET = 19;
constexpr UINTN BANNER_LINE_OFFSET = 21;
constexpr UINTN BANNER_ALIGNMENT_OFFSET = 23;

bool SameGuid(const EFI_GUID& Left, const EFI_GUID& Right) { return CompareMem(&Left, &Right, sizeof(Left)) == 0; }

bool IsVendorExtension(OPCODE_VIEW Op, UINT8 ExtendOpCode) {
  // Byte 18 directly follows the 16-byte GUID at offset 2, so this one Has check covers both reads
  // after it.
  return Op.Code() == EFI_IFR_GUID_OP && Op.Has(EXTEND_OPCODE_OFFSET, 1) &&
         SameGuid(Op.Guid(EXTENSION_GUID_OFFSET), IFR_VENDOR_EXTENSION_GUID) &&
         Op.U8(EXTEND_OPCODE_OFFSET) == ExtendOpCode;
}

bool AsksForFrontPage(OPCODE_VIEW Op) {
  if (Op.Code() == EFI_IFR_FORM_SET_OP) {
    // The low two bits hold the count, 0 to 3; with 2, the GUIDs start at offsets 23 and 39.
    const UINTN Count = Op.U8(FORM_SET_FLAGS_OFFSET) & FORM_SET_CLASS_GUID_COUNT;
    for (UINTN I = 0; I < Count; ++I) {
      const UINTN Offset = FORM_SET_CLASS_GUIDS_OFFSET + I * sizeof(EFI_GUID);
      if (Op.Has(Offset, sizeof(EFI_GUID)) && SameGuid(Op.Guid(Offset), FRONT_PAGE_FORMSET_CLASS_GUID)) return true;
    }
    return false;
  }
  return IsVendorExtension(Op, IFR_EXTEND_OP_SUBCLASS) && Op.Has(SUBCLASS_OFFSET, 2) &&
         Op.U16(SUBCLASS_OFFSET) == IFR_SUBCLASS_FRONT_PAGE;
}

void RecordBanner(OPCODE_VIEW Op, BANNERS* Banners) {
  // The alignment is the last byte read, so checking for it also covers the title and line before
  // it.
  if (!IsVendorExtension(Op, IFR_EXTEND_OP_BANNER) || !Op.Has(BANNER_ALIGNMENT_OFFSET, 1)) return;
  const UINTN Line = Op.U16(BANNER_LINE_OFFSET);
  const UINTN Alignment = Op.U8(BANNER_ALIGNMENT_OFFSET);
  if (Line < BANNER_ROWS && Alignment < BANNER_ALIGNMENTS) {
    Banners->Title[Line][Alignment] = Op.U16(BANNER_TITLE_OFFSET);
  }
}

// Visits every statement of a list and the statements nested in each.
template <typename VISIT>
void VisitStatements(const LIST_ENTRY* Head, VISIT Visit) {
  for (LIST_ENTRY* Link = Head->ForwardLink; Link != Head; Link = Link->ForwardLink) {
    auto* Statement = BASE_CR(Link, DISPLAY_STATEMENT, Link);
    Visit(OPCODE_VIEW::Of(Statement));
    const LIST_ENTRY* Children = &Statement->Nested;
    for (LIST_ENTRY* Child = Children->ForwardLink; Child != Children; Child = Child->ForwardLink) {
      // Nesting is followed one level deep; children are chained through the same Link field as
      // their parents.
      Visit(OPCODE_VIEW::Of(BASE_CR(Child, DISPLAY_STATEMENT, Link)));
    }
  }
}

template <typename VISIT>
void VisitForm(const DISPLAY_FORM* Form, VISIT Visit) {
  VisitStatements(&Form->Statements, Visit);
  VisitStatements(&Form->OutOfFormStatements, Visit);
}

}  // namespace

DISPLAY_STYLE DetectDisplayStyle(const DISPLAY_FORM* Form, BANNERS* Banners) {
  *Banners = {};
  bool FrontPage = false;
  VisitForm(Form, [&](OPCODE_VIEW Op) { FrontPage = FrontPage || AsksForFrontPage(Op); });
  if (!FrontPage) return DISPLAY_STYLE::FRAMED;
  VisitForm(Form, [&](OPCODE_VIEW Op) { RecordBanner(Op, Banners); });
  return DISPLAY_STYLE::FRONT_PAGE;
}
