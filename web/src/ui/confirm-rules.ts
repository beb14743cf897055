/** What `ConfirmDialog` asks the user to type before it lets a destructive action run. */
export interface TypedConfirmation {
  label: string;
  value: string;
  placeholder?: string;
}

/** Blanks around either side never decide: " Equipe " confirms "Equipe". */
export function confirmationMatches(expected: string, typed: string): boolean {
  return typed.trim() === expected.trim();
}

export function canConfirm(state: { busy: boolean; confirmation?: TypedConfirmation; typed: string }): boolean {
  if (state.busy) return false;
  return !state.confirmation || confirmationMatches(state.confirmation.value, state.typed);
}
