/* The terms of use and the privacy notice, static pages outside the session. */
export { PrivacyScreen, TermsScreen } from "./legal-screens";
