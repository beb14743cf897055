import { useQuery } from "@tanstack/react-query";
import { apiErrorMessage } from "../../api/client/messages";
import type { DocumentGrant } from "@vindra/contract";
import { membersQuery } from "../../api/reads";
import { LoadingLine } from "../../frame/placeholders";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { initials, InitialsAvatar } from "../workspace";
import {
  chooseGrant,
  grantChoice,
  memberAccessLine,
  outsideGrantees,
  peopleWithAccess,
  removeGrantLabel,
  type GrantChoice,
  type ShareForm,
} from "./share-rules";
import { SelectField } from "../../ui/select";

const readChoice = (value: string): GrantChoice => (value === "view" || value === "edit" ? value : "none");

/** The members and outside people with their access under the chosen visibility, and their explicit grants. */
export function PeopleWithAccess({
  workspaceId,
  opened,
  form,
  onChange,
}: {
  workspaceId: string;
  /** The grants as loaded when the dialog opened. */
  opened: readonly DocumentGrant[];
  form: ShareForm;
  onChange: (form: ShareForm) => void;
}) {
  const { t, locale } = useLocale();
  const tr = useTranslate();
  const members = useQuery(membersQuery(workspaceId));
  const outside = members.isSuccess ? outsideGrantees(opened, members.data) : [];
  const choose = (userId: string, value: string) => onChange(chooseGrant(form, userId, readChoice(value)));

  return (
    <section aria-labelledby="share-people-heading" className="grid grid-cols-1 gap-2">
      <h3 id="share-people-heading" className="flex items-center gap-2 text-sm font-semibold">
        {tr("Pessoas com acesso")}
        {members.isSuccess && (
          <span data-people-count="" className="font-normal text-muted-foreground">
            {peopleWithAccess(form, members.data, outside)}
          </span>
        )}
      </h3>
      {members.isError ? (
        <p role="alert" className="text-sm text-destructive">
          {`${tr("Não foi possível carregar as pessoas:")} ${apiErrorMessage(members.error)}`}
        </p>
      ) : members.isPending ? (
        <LoadingLine label={tr("Carregando pessoas…")} />
      ) : members.data.length === 0 && outside.length === 0 ? (
        <p className="text-sm text-muted-foreground">{tr("Nenhuma pessoa ativa neste espaço.")}</p>
      ) : (
        <ul className="grid gap-1">
          {members.data.map((member) => (
            <li key={member.userId} data-share-member={member.userId} className="flex items-center gap-3 py-1.5">
              <InitialsAvatar letters={initials(member.displayName, locale)} />
              <div className="grid min-w-0 flex-1">
                <span className="truncate text-sm font-medium">{member.displayName}</span>
                <span className="text-xs text-muted-foreground">{memberAccessLine(member, form, tr)}</span>
              </div>
              {member.role === "owner" ? (
                <span className="text-xs text-muted-foreground">{tr("Sempre edita")}</span>
              ) : (
                <SelectField
                  aria-label={tr("Acesso de {{value1}}", { value1: member.displayName })}
                  value={grantChoice(form, member.userId)}
                  onValueChange={(value) => choose(member.userId, value)}
                  options={[
                    { value: "view", label: t("share.permissionView") },
                    { value: "edit", label: t("share.permissionEdit") },
                    { value: "none", label: removeGrantLabel(form.visibility, tr) },
                  ]}
                />
              )}
            </li>
          ))}
          {outside.map((grant) => (
            <li key={grant.userId} data-share-outside={grant.userId} className="flex items-center gap-3 py-1.5">
              <InitialsAvatar letters={initials(grant.displayName, locale)} />
              <div className="grid min-w-0 flex-1">
                <span className="truncate text-sm font-medium">{grant.displayName}</span>
                <span className="text-xs text-muted-foreground">{tr("Convidado · subpáginas")}</span>
              </div>
              <SelectField
                aria-label={tr("Acesso de {{value1}}", { value1: grant.displayName })}
                value={grantChoice(form, grant.userId)}
                onValueChange={(value) => choose(grant.userId, value)}
                options={[
                  { value: "none", label: tr("Sem acesso") },
                  { value: "view", label: t("share.permissionView") },
                  { value: "edit", label: t("share.permissionEdit") },
                ]}
              />
            </li>
          ))}
        </ul>
      )}
      <p className="text-xs text-muted-foreground">
        {form.visibility === "restricted"
          ? tr("Só o proprietário, quem criou e as pessoas com acesso explícito.")
          : tr("Acesso explícito pode elevar um leitor sem mudar o papel no espaço.")}
      </p>
    </section>
  );
}
