/* The person's language: the menus that choose it and its keeping in the signed-in account. */
export { AccountLanguageSync } from "./account-language-sync";
export { readAccountLanguage } from "./account-language";
export { CompactLanguageChoice, LanguageDropdown } from "./language-menus";
