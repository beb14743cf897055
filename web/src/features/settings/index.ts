/* The account settings: the account page in a workspace and on its own, the short account addresses, and the tabs' rule. */
export {
  AccountRedirectConexoes,
  AccountRedirectGeral,
  AccountRedirectPropostas,
  AccountSettingsPage,
  StandaloneAccountPage,
} from "./account-pages";
export { ACCOUNT_TABS, parseAccountSettingsSearch, type AccountTab } from "./account-tabs";
