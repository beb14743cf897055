import { useState } from "react";
import { useTranslate } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import { displayName, useAuth } from "./auth-context";

/**
 * Who is signed in, with the way out: the name (else e-mail, else subject), the e-mail or the sign-in kind
 * below it, and "Sair da conta". Stands on the workspace list's placeholder until the user menu exists.
 */
export function SignedInSummary() {
  const tr = useTranslate();
  const { user, logout } = useAuth();
  const [leaving, setLeaving] = useState(false);
  if (user === null) return null;
  return (
    <div data-signed-in="" className="flex items-center justify-between gap-4 rounded-lg border p-4">
      <div className="flex min-w-0 flex-col">
        <span className="truncate text-sm font-medium">{displayName(user)}</span>
        <span className="truncate text-xs text-muted-foreground">{user.email ?? tr("Kelbor SSO")}</span>
      </div>
      <Button
        variant="outline"
        disabled={leaving}
        onClick={() => {
          setLeaving(true);
          void logout();
        }}
      >
        {tr("Sair da conta")}
      </Button>
    </div>
  );
}
